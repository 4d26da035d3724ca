// A simulator clock that holds every wait of a second or more until its
// handle ends: a device that never answers while the test removes it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "sim/sim_timing.h"

namespace corvane::test {

class HeldClock final : public SimClock {
 public:
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, std::chrono::microseconds duration,
            const std::function<bool()>& ended) override {
    if (duration < std::chrono::seconds(1)) return;
    {
      std::lock_guard held(mutex_);
      ++parked_;
    }
    parked_changed_.notify_all();
    changed.wait(lock, ended);
  }
  void pause(std::chrono::microseconds) override {}  // the program's own pauses take no time here
  bool wait_parked(std::chrono::milliseconds real_limit) {
    std::unique_lock held(mutex_);
    return parked_changed_.wait_for(held, real_limit, [&] { return parked_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable parked_changed_;
  int parked_ = 0;
};

}  // namespace corvane::test
