// A thread that waits for the reports a device sends by itself on one sync
// interface and hands each code on. It is stopped by its stop flag together
// with the interface being closed, which ends a read that waits without limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "device/hid_interface.h"
#include "platform/stoppable_thread.h"

namespace corvane {

// The code of an unpacked sync report: the first usage of its first input
// item; none when the report carries no item.
std::optional<uint16_t> sync_code_of(std::span<const HidData> items);

class SyncThread {
 public:
  using CodeHandler = std::function<void(uint16_t code)>;

  // Starts reading `hid` at once; `exit_text` goes to the debug log when the thread ends.
  SyncThread(HidInterface& hid, CodeHandler handler, const char* exit_text);
  ~SyncThread() { stop(std::chrono::milliseconds(1000)); }

  // Signals the stop, closes the interface so a waiting read returns, waits
  // up to `limit` for the thread and logs the outcome.
  StopOutcome stop(std::chrono::milliseconds limit);

 private:
  void run();

  HidInterface& hid_;
  CodeHandler handler_;
  const char* exit_text_;
  StoppableThread thread_;
};

}  // namespace corvane
