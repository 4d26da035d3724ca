// A thread that waits for the reports a device sends by itself on one sync
// interface and hands each code on. It is stopped by its stop flag together
// with the interface being closed, which ends a read that waits without limit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "device/hid_interface.h"

namespace corvane {

// The outcome of stopping a device thread, as the debug log tells it.
enum class StopOutcome { ended, timed_out };
const char* stop_outcome_text(StopOutcome outcome);

class SyncThread {
 public:
  using CodeHandler = std::function<void(uint16_t code)>;

  // Starts reading `hid` at once; `exit_text` goes to the debug log when the thread ends.
  SyncThread(HidInterface& hid, CodeHandler handler, const char* exit_text);
  ~SyncThread();
  SyncThread(const SyncThread&) = delete;
  SyncThread& operator=(const SyncThread&) = delete;

  // Signals the stop, closes the interface so a waiting read returns, waits
  // up to `limit` for the thread and logs the outcome. The thread is always
  // joined: nothing is killed.
  StopOutcome stop(std::chrono::milliseconds limit);

 private:
  void run();
  bool wait_stop(std::chrono::milliseconds duration);

  HidInterface& hid_;
  CodeHandler handler_;
  const char* exit_text_;
  std::mutex mutex_;
  std::condition_variable stop_cv_;
  bool stop_ = false;
  std::promise<void> finished_;
  std::thread thread_;
};

}  // namespace corvane
