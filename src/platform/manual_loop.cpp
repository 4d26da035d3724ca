#include "platform/manual_loop.h"

#include <future>

namespace corvane {

void ManualLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  posted_.notify_all();
}

void ManualLoop::send(Task task) {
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
  finished.wait();
}

void ManualLoop::start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) {
  std::lock_guard lock(mutex_);
  timers_.start(owner, id, now_ + delay, std::move(task));
}

void ManualLoop::stop_timer(Owner owner, int id) {
  std::lock_guard lock(mutex_);
  timers_.stop(owner, id);
}

void ManualLoop::stop_timers(Owner owner) {
  std::lock_guard lock(mutex_);
  timers_.stop_all(owner);
}

bool ManualLoop::timer_active(Owner owner, int id) const {
  std::lock_guard lock(mutex_);
  return timers_.active(owner, id);
}

std::chrono::milliseconds ManualLoop::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualLoop::run_pending() {
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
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
  return posted_.wait_for(lock, real_limit, [&] { return !queue_.empty(); });
}

}  // namespace corvane
