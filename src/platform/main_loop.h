// The main thread's loop as the core sees it: calls posted from any thread,
// calls sent and waited for, and one-shot timers keyed by (owner, id) that
// stop when they fire and are re-armed explicitly by their task.
#pragma once

#include <chrono>
#include <functional>

namespace corvane {

class MainLoop {
 public:
  using Task = std::function<void()>;
  using Owner = const void*;

  virtual ~MainLoop() = default;

  // Runs `task` later on the main thread. Safe from any thread.
  virtual void post(Task task) = 0;
  // Runs `task` on the main thread and returns when it has run; on the main
  // thread itself it runs at once.
  virtual void send(Task task) = 0;
  // Arms (or re-arms, replacing) the one-shot timer (owner, id).
  virtual void start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) = 0;
  virtual void stop_timer(Owner owner, int id) = 0;
  // Stops every timer of `owner` (an owner going away).
  virtual void stop_timers(Owner owner) = 0;
  virtual bool timer_active(Owner owner, int id) const = 0;
  virtual std::chrono::milliseconds now() const = 0;
  virtual bool on_main_thread() const = 0;
};

}  // namespace corvane
