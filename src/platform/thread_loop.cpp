#include "platform/thread_loop.h"

#include <future>

namespace corvane {

ThreadLoop::ThreadLoop() : owner_(std::this_thread::get_id()), start_(std::chrono::steady_clock::now()) {}

void ThreadLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void ThreadLoop::send(Task task) {
  if (on_main_thread()) {
    task();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  post([&] {
    task();
    done.set_value();
  });
  // A loop that has quit runs nothing more; do not wait for it forever.
  while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    std::lock_guard lock(mutex_);
    if (quit_) return;
  }
}

void ThreadLoop::start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) {
  {
    std::lock_guard lock(mutex_);
    timers_.start(owner, id, now() + delay, std::move(task));
  }
  wake_.notify_all();
}

void ThreadLoop::stop_timer(Owner owner, int id) {
  std::lock_guard lock(mutex_);
  timers_.stop(owner, id);
}

void ThreadLoop::stop_timers(Owner owner) {
  std::lock_guard lock(mutex_);
  timers_.stop_all(owner);
}

bool ThreadLoop::timer_active(Owner owner, int id) const {
  std::lock_guard lock(mutex_);
  return timers_.active(owner, id);
}

std::chrono::milliseconds ThreadLoop::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
}

void ThreadLoop::run() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!queue_.empty()) {
      Task task = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      task();
      lock.lock();
      continue;
    }
    if (auto task = timers_.take_due(now())) {
      lock.unlock();
      (*task)();
      lock.lock();
      continue;
    }
    const auto due = timers_.next_due();
    if (due) {
      wake_.wait_for(lock, *due - now());
    } else {
      wake_.wait(lock);
    }
  }
}

void ThreadLoop::quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

}  // namespace corvane
