/*
 * Charges wire time to the calling thread's account and a running total instead of sleeping.
 */
#include "sim/sim_timing.h"

namespace corvane {

void VirtualSimClock::wait(std::unique_lock<std::mutex>& /*lock*/, std::condition_variable& /*changed*/,
                           std::chrono::microseconds duration, const std::function<bool()>& ended) {
  // `ended` is tested once, so the duration is charged whole or not at all. The simulator's lock
  // stays held throughout.
  if (!ended()) spend(duration);
}

void VirtualSimClock::spend(std::chrono::microseconds duration) {
  std::lock_guard lock(mutex_);
  spent_[std::this_thread::get_id()] += duration;
  total_ += duration;
}

std::chrono::microseconds VirtualSimClock::spent_by(std::thread::id thread) const {
  std::lock_guard lock(mutex_);
  const auto it = spent_.find(thread);
  return it == spent_.end() ? std::chrono::microseconds(0) : it->second;
}

std::chrono::microseconds VirtualSimClock::spent_total() const {
  std::lock_guard lock(mutex_);
  return total_;
}

}  // namespace corvane
