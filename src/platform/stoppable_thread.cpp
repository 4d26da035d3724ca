/*
 * Runs one body at a time on a worker thread and ends it on request. stop() sets a flag that
 * wait_stop and stop_requested read under the same mutex, then wakes the worker. A promise tells
 * it whether the body returned in time, which a join alone could not.
 */
#include "platform/stoppable_thread.h"

#include "platform/log.h"

namespace corvane {

const char* stop_outcome_text(StopOutcome outcome) {
  return outcome == StopOutcome::ended ? "线程退出：：对象处于激发状态\n" : "线程退出：：对象处于非激发状态，超时\n";
}

void StoppableThread::start(std::function<void()> body) {
  if (thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = false;
  }
  // A promise gives out its future once, so each run needs a fresh one.
  finished_ = std::promise<void>();
  thread_ = std::thread([this, body = std::move(body)] {
    body();
    finished_.set_value();
  });
}

bool StoppableThread::wait_stop(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return stop_cv_.wait_for(lock, duration, [&] { return stop_; });
}

bool StoppableThread::stop_requested() {
  std::lock_guard lock(mutex_);
  return stop_;
}

StopOutcome StoppableThread::stop(std::chrono::milliseconds limit, const std::function<void()>& unblock) {
  if (!thread_.joinable()) return StopOutcome::ended;
  {
    // Locking keeps the change from falling between wait_stop's test and its sleep, where the
    // notify would be lost.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stop_cv_.notify_all();
  if (unblock) unblock();
  const auto outcome = finished_.get_future().wait_for(limit) == std::future_status::ready ? StopOutcome::ended
                                                                                           : StopOutcome::timed_out;
  log::debug(stop_outcome_text(outcome));
  // What the thread waited on has been ended, so the join cannot hang; a
  // late thread is waited for rather than killed.
  thread_.join();
  return outcome;
}

}  // namespace corvane
