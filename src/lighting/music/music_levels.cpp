/*
 * Sums a step per call from the average band level until a beat is due.
 */
#include "lighting/music/music_levels.h"

namespace corvane::lighting::music {

bool BeatAccumulator::add(std::span<const int32_t> bands) {
  if (bands.empty()) return false;
  int total = 0;
  for (int32_t v : bands) total += level_of_band(v);
  const int average = total / static_cast<int>(bands.size());
  // Silence averages 600 and adds 0; an average of 0 adds 25, so the third such call reaches 75
  // and fires.
  const int step = 25 - average * 25 / 600;
  const int sum = sum_.fetch_add(step, std::memory_order_relaxed) + step;
  if (sum < 71) return false;
  sum_.store(0, std::memory_order_relaxed);
  return true;
}

BeatAccumulator& BeatAccumulator::shared() {
  static BeatAccumulator accumulator;
  return accumulator;
}

}  // namespace corvane::lighting::music
