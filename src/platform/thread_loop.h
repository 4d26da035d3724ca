// A real-time main loop for programs without a GUI loop (corvane-ctl): the
// constructing thread runs it until quit() is called.
#pragma once

#include "platform/queue_loop.h"

namespace corvane {

class ThreadLoop final : public QueueLoop {
 public:
  ThreadLoop() : start_(std::chrono::steady_clock::now()) {}

  // Runs posted calls and timers until quit(); call on the constructing thread.
  void run();

 private:
  std::chrono::milliseconds clock_locked() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  }
  std::chrono::steady_clock::time_point start_;
};

}  // namespace corvane
