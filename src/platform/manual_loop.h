// A main loop in virtual time for tests: nothing runs until the test says
// so. advance(ms) moves the clock, running posted calls and due timers in
// order; calls sent from other threads wait until the test lets the loop run.
#pragma once

#include "platform/queue_loop.h"

namespace corvane {

class ManualLoop final : public QueueLoop {
 public:
  // Runs the posted calls (and those they post) without moving the clock;
  // how many ran.
  size_t run_pending();
  // Moves the clock by `duration`, firing every timer that falls due on the
  // way at its own time, with posted calls run in between.
  void advance(std::chrono::milliseconds duration);
  // Waits until another thread posts or sends something, or `real_limit`
  // passes; true when something came. For work that real threads hand to the
  // loop, such as a sync thread's report.
  bool wait_for_post(std::chrono::milliseconds real_limit);

 private:
  std::chrono::milliseconds clock_locked() const override { return now_; }
  std::chrono::milliseconds now_{0};
};

}  // namespace corvane
