/*
 * Keeps posted tasks and timers behind one mutex and signals one condition variable when a task is
 * queued, a timer is armed, a sent task finishes or the loop quits. Tasks are taken out under the
 * lock and run without it.
 */
#include "platform/queue_loop.h"

#include <memory>

namespace corvane {

void QueueLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void QueueLoop::send(Task task) {
  if (on_main_thread()) {
    // Queuing here would make the main thread wait for itself.
    task();
    return;
  }
  // Shared with the queued task, because quit can end the wait first and the task may still set
  // the flag after this call has returned.
  auto done = std::make_shared<bool>(false);
  post([this, done, task = std::move(task)] {
    task();
    {
      // Set under the mutex so that the waiter cannot miss the change between its check and its
      // sleep.
      std::lock_guard lock(mutex_);
      *done = true;
    }
    wake_.notify_all();
  });
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return *done || quit_; });
}

void QueueLoop::quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

void QueueLoop::start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) {
  {
    std::lock_guard lock(mutex_);
    // Uses clock_locked because now() would lock the mutex a second time.
    timers_.start(owner, id, clock_locked() + delay, std::move(task));
  }
  wake_.notify_all();
}

void QueueLoop::stop_timer(Owner owner, int id) {
  std::lock_guard lock(mutex_);
  timers_.stop(owner, id);
}

void QueueLoop::stop_timers(Owner owner) {
  std::lock_guard lock(mutex_);
  timers_.stop_all(owner);
}

bool QueueLoop::timer_active(Owner owner, int id) const {
  std::lock_guard lock(mutex_);
  return timers_.active(owner, id);
}

std::chrono::milliseconds QueueLoop::now() const {
  std::lock_guard lock(mutex_);
  return clock_locked();
}

std::optional<MainLoop::Task> QueueLoop::take_posted() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  Task task = std::move(queue_.front());
  queue_.pop_front();
  return task;
}

}  // namespace corvane
