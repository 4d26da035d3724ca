#include "lighting/music/band_analysis.h"

#include <cmath>
#include <cstdlib>

namespace corvane::lighting::music {
namespace {

template <size_t N>
void update(BandStats<N>& stats, const Spectrum& change) {
  for (size_t b = 0; b < N; ++b) {
    const int32_t* d = change.data() + b * kBinsPerBand;
    int64_t sum = 0;
    for (size_t i = 0; i < kBinsPerBand; ++i) sum += d[i];
    // The stored mean of the last call is added in: a running average.
    const int32_t mean = static_cast<int32_t>((stats.mean[b] + sum) / static_cast<int64_t>(kBinsPerBand));
    int64_t squares = stats.spread[b];
    for (size_t i = 0; i < kBinsPerBand; ++i) squares += static_cast<int64_t>(d[i] - mean) * (d[i] - mean);
    stats.mean[b] = mean;
    stats.spread[b] = static_cast<int32_t>(std::sqrt(static_cast<double>(squares) / (kBinsPerBand - 1)));
  }
}

}  // namespace

BandAnalysis::Output BandAnalysis::feed(const Spectrum& spectrum, bool keyboard_present, bool mouse_present) {
  Spectrum change;
  for (size_t k = 0; k < kSpectrumBins; ++k) change[k] = std::abs(spectrum[k] - previous_[k]);
  previous_ = spectrum;
  ++keyboard_.messages;
  ++mouse_.messages;

  Output out;
  if (keyboard_present) {
    update(keyboard_, change);
    if (keyboard_.messages > 2) {
      out.keyboard = keyboard_.mean;
      keyboard_.messages = 0;
    }
  }
  if (mouse_present) {
    update(mouse_, change);
    if (mouse_.messages > 2) {
      out.mouse = mouse_.mean;
      mouse_.messages = 0;
    }
  }
  return out;
}

}  // namespace corvane::lighting::music
