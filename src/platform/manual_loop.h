// A main loop in virtual time for tests: nothing runs until the test says
// so. advance(ms) moves the clock, running posted calls and due timers in
// order; calls sent from other threads wait until the test lets the loop run.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/main_loop.h"
#include "platform/timer_queue.h"

namespace corvane {

class ManualLoop final : public MainLoop {
 public:
  ManualLoop() : owner_(std::this_thread::get_id()) {}

  void post(Task task) override;
  void send(Task task) override;
  void start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) override;
  void stop_timer(Owner owner, int id) override;
  void stop_timers(Owner owner) override;
  bool timer_active(Owner owner, int id) const override;
  std::chrono::milliseconds now() const override;
  bool on_main_thread() const override { return std::this_thread::get_id() == owner_; }

  // Runs the posted calls (and those they post) without moving the clock.
  void run_pending();
  // Moves the clock by `duration`, firing every timer that falls due on the
  // way at its own time, with posted calls run in between.
  void advance(std::chrono::milliseconds duration);
  // Waits (without limit of virtual time) until another thread posts or
  // sends something, or `real_limit` passes; true when something came. For
  // work that real threads hand to the loop, such as a sync thread's report.
  bool wait_for_post(std::chrono::milliseconds real_limit);

 private:
  std::thread::id owner_;
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Task> queue_;
  TimerQueue timers_;
  std::chrono::milliseconds now_{0};
};

}  // namespace corvane
