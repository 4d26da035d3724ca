/*
 * Runs queued tasks and due timers on the calling thread, against a clock that only advance moves.
 * Tasks run with the mutex released, so they can post or arm timers themselves.
 */
#include "platform/manual_loop.h"

namespace corvane {

size_t ManualLoop::run_pending() {
  size_t ran = 0;
  for (; auto task = take_posted(); ++ran) (*task)();
  return ran;
}

void ManualLoop::advance(std::chrono::milliseconds duration) {
  std::chrono::milliseconds end;
  {
    std::lock_guard lock(mutex_);
    end = now_ + duration;
  }
  run_pending();
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      const auto due = timers_.next_due();
      if (!due || *due > end) {
        now_ = end;
        break;
      }
      // The clock never goes back for an overdue timer. From 0, advance(20) fires a 10 ms timer at
      // 10 and leaves a 25 ms one waiting.
      if (*due > now_) now_ = *due;
      task = std::move(*timers_.take_due(now_));
    }
    task();
    run_pending();
  }
  run_pending();
}

bool ManualLoop::wait_for_post(std::chrono::milliseconds real_limit) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, real_limit, [&] { return has_posted_locked(); });
}

}  // namespace corvane
