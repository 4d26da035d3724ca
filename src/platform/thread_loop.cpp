/*
 * Runs posted calls first, then due timers one at a time, and otherwise sleeps until the next due
 * time or a wake-up.
 */
#include "platform/thread_loop.h"

namespace corvane {

void ThreadLoop::run() {
  for (;;) {
    if (auto task = take_posted()) {
      (*task)();
      continue;
    }
    std::unique_lock lock(mutex_);
    if (quit_) return;
    if (auto due = timers_.take_due(clock_locked())) {
      lock.unlock();
      (*due)();
      continue;
    }
    // Checked again under the lock: a call may have arrived since take_posted found none.
    if (has_posted_locked()) continue;
    if (const auto next = timers_.next_due()) {
      wake_.wait_for(lock, *next - clock_locked());
    } else {
      wake_.wait(lock);
    }
  }
}

}  // namespace corvane
