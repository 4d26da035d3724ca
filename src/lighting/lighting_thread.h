// A device's lighting thread: one pass per lighting tick (15.625 ms of the
// steady clock, 64 a second), sleeping until the next tick is due. A stop
// ends the wait at once; the thread is joined, never killed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/stoppable_thread.h"

namespace corvane::lighting {

inline constexpr std::chrono::microseconds kLightingTick{15625};
// How long the thread waits while the device's link is not open.
inline constexpr std::chrono::milliseconds kLinkClosedWait{100};
inline constexpr std::chrono::milliseconds kLightingStopLimit{1000};

// The steady clock in milliseconds, the time base of blinks and sequence steps.
int64_t steady_ms();

class LightingThread {
 public:
  // What one pass does, `ticks` ticks after the previous one: returns the
  // ticks until the next pass is due, or 0 when it had nothing to do (a
  // device whose link is not open), and the thread waits before it tries again.
  using Pass = std::function<int(int64_t now_ms, int ticks)>;

  ~LightingThread() { stop(); }
  // Starts the thread, stopping a running one first. `idle_wait` is how
  // long it waits after a pass that had nothing to do.
  void start(Pass pass, const char* exit_text, std::chrono::milliseconds idle_wait = kLinkClosedWait);
  StopOutcome stop();
  bool running() const { return thread_.running(); }

 private:
  StoppableThread thread_;
};

}  // namespace corvane::lighting
