#include "lighting/music/band_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvane::lighting::music {
namespace {

// Σd and Σd² of every 20-bin band of the change. The mouse bands are the
// first ten keyboard bands, so one pass serves both kinds.
struct BandSums {
  std::array<int64_t, kKeyboardBands> sum;
  std::array<int64_t, kKeyboardBands> squares;
};

BandSums band_sums(const Spectrum& change) {
  BandSums sums;
  for (size_t b = 0; b < kKeyboardBands; ++b) {
    const int32_t* d = change.data() + b * kBinsPerBand;
    // A change is at most 8192, so 20 squares stay inside 32 bits.
    int32_t sum = 0;
    int32_t squares = 0;
    for (size_t i = 0; i < kBinsPerBand; ++i) {
      sum += d[i];
      squares += d[i] * d[i];
    }
    sums.sum[b] = sum;
    sums.squares[b] = squares;
  }
  return sums;
}

template <size_t N>
void update(BandStats<N>& stats, const BandSums& sums) {
  std::array<double, N> variance;
  for (size_t b = 0; b < N; ++b) {
    // The stored mean of the last call is added in: a running average.
    const int64_t mean = (stats.mean[b] + sums.sum[b]) / static_cast<int64_t>(kBinsPerBand);
    // Σ(d − mean)² = Σd² − 2·mean·Σd + 20·mean², exact in integers.
    const int64_t squares = stats.spread[b] + sums.squares[b] - 2 * mean * sums.sum[b] +
                            static_cast<int64_t>(kBinsPerBand) * mean * mean;
    stats.mean[b] = static_cast<int32_t>(mean);
    variance[b] = static_cast<double>(squares) / (kBinsPerBand - 1);
  }
  // Apart from the loop above, so the square roots run side by side.
  for (size_t b = 0; b < N; ++b) stats.spread[b] = static_cast<int32_t>(std::sqrt(variance[b]));
}

}  // namespace

BandAnalysis::Output BandAnalysis::feed(const Spectrum& spectrum, bool keyboard_present, bool mouse_present) {
  // A spectrum from another program may hold anything; magnitudes outside
  // 0..8192 count as the nearest end, which keeps every sum below in range.
  // The clamped values and the change go to local arrays (the given
  // spectrum may be the stored one), so the pass runs several bins at a time.
  Spectrum clamped;
  Spectrum change;
  for (size_t k = 0; k < kSpectrumBins; ++k) {
    clamped[k] = std::clamp(spectrum[k], 0, kMaxMagnitude);
    change[k] = std::abs(clamped[k] - previous_[k]);
  }
  previous_ = clamped;
  ++keyboard_.messages;
  ++mouse_.messages;

  Output out;
  if (!keyboard_present && !mouse_present) return out;
  const BandSums sums = band_sums(change);
  if (keyboard_present) {
    update(keyboard_, sums);
    if (keyboard_.messages > 2) {
      out.keyboard = keyboard_.mean;
      keyboard_.messages = 0;
    }
  }
  if (mouse_present) {
    update(mouse_, sums);
    if (mouse_.messages > 2) {
      out.mouse = mouse_.mean;
      mouse_.messages = 0;
    }
  }
  return out;
}

}  // namespace corvane::lighting::music
