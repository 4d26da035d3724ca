// The level of a band value that every music style draws with, and the beat
// trigger of the beat-ripple style.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace corvane::lighting::music {

// 600 for silence, down to 0 at a value of 2000; a value past 2000 (where
// the formula goes negative) gives 500.
constexpr int level_of_band(int32_t v) {
  const int x = 600 - static_cast<int>(static_cast<int64_t>(v) * 600 / 2000);
  return x < 0 ? 500 : x;
}

// Beats accumulate across calls; one fires when the sum reaches 71.
class BeatAccumulator {
 public:
  // True when this call completes a beat (the sum then starts again at 0).
  bool add(std::span<const int32_t> bands);
  int value() const { return sum_.load(std::memory_order_relaxed); }

  // Shared by every keyboard of the process, kept across mode changes.
  static BeatAccumulator& shared();

 private:
  std::atomic<int> sum_{0};
};

}  // namespace corvane::lighting::music
