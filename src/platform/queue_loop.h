// What the core's loops share: a queue of posted calls, sent calls that wait
// for the loop, and the one-shot timers. A loop only adds its clock and the
// way it runs.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/main_loop.h"
#include "platform/timer_queue.h"

namespace corvane {

class QueueLoop : public MainLoop {
 public:
  void post(Task task) override;
  // Waits for the loop; gives up when the loop has been told to quit.
  void send(Task task) override;
  void start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) override;
  void stop_timer(Owner owner, int id) override;
  void stop_timers(Owner owner) override;
  bool timer_active(Owner owner, int id) const override;
  std::chrono::milliseconds now() const override;
  bool on_main_thread() const override { return std::this_thread::get_id() == owner_; }

  // Ends send() waits that the loop will never serve.
  void quit();

 protected:
  QueueLoop() : owner_(std::this_thread::get_id()) {}
  // The loop's clock; called with `mutex_` held.
  virtual std::chrono::milliseconds clock_locked() const = 0;
  // The next posted call, if any.
  std::optional<Task> take_posted();
  bool has_posted_locked() const { return !queue_.empty(); }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  TimerQueue timers_;
  bool quit_ = false;

 private:
  std::thread::id owner_;
  std::deque<Task> queue_;
};

}  // namespace corvane
