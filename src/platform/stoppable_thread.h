// A worker thread that is asked to stop, never killed: the owner signals the
// stop, ends whatever the thread waits on, waits a limited time for it and
// logs whether it ended in time, then joins it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace corvane {

enum class StopOutcome { ended, timed_out };
// The debug log's line for each outcome.
const char* stop_outcome_text(StopOutcome outcome);

class StoppableThread {
 public:
  StoppableThread() = default;
  ~StoppableThread() { stop(std::chrono::milliseconds(1000)); }
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;

  // Runs `body` on a new thread; it pauses with wait_stop and ends when that
  // reports a stop.
  void start(std::function<void()> body);
  bool running() const { return thread_.joinable(); }

  // Waits up to `duration`; true when a stop was asked (at once if it already was).
  bool wait_stop(std::chrono::milliseconds duration);
  bool stop_requested();

  // Signals the stop, runs `unblock` (closing what the thread waits on), waits
  // up to `limit` for the body to return, logs the outcome and joins.
  StopOutcome stop(std::chrono::milliseconds limit, const std::function<void()>& unblock = {});

 private:
  std::mutex mutex_;
  std::condition_variable stop_cv_;
  bool stop_ = false;
  std::promise<void> finished_;
  std::thread thread_;
};

}  // namespace corvane
