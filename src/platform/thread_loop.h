// A real-time main loop for programs without a GUI loop (corvane-ctl): the
// calling thread runs it until quit() is called.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/main_loop.h"
#include "platform/timer_queue.h"

namespace corvane {

class ThreadLoop final : public MainLoop {
 public:
  ThreadLoop();

  void post(Task task) override;
  void send(Task task) override;
  void start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) override;
  void stop_timer(Owner owner, int id) override;
  void stop_timers(Owner owner) override;
  bool timer_active(Owner owner, int id) const override;
  std::chrono::milliseconds now() const override;
  bool on_main_thread() const override { return std::this_thread::get_id() == owner_; }

  // Runs posted calls and timers until quit(); call on the constructing thread.
  void run();
  // Safe from any thread (and from a signal-watching thread).
  void quit();

 private:
  std::thread::id owner_;
  std::chrono::steady_clock::time_point start_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  TimerQueue timers_;
  bool quit_ = false;
};

}  // namespace corvane
