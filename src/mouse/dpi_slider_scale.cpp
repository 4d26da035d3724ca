#include "mouse/dpi_slider_scale.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// The length of the logarithmic part of the slider, in ticks. Near the top,
// where neighbouring figures are closer than a tick, each position takes one.
constexpr double kLogTicks = 1000.0;

}  // namespace

DpiSliderScale::DpiSliderScale(const DpiScale& scale) : scale_(scale) {
  if (scale.positions <= 0) return;
  // A figure of 0 (a minimum of 0 at position 0) has no logarithm: every
  // figure is taken one step higher.
  const double offset = std::max(scale.step, 1);
  const auto log_of = [&](int position) { return std::log(dpi_figure(scale, position) + offset); };
  const double low = log_of(0);
  const double span = log_of(scale.positions) - low;
  ticks_.reserve(static_cast<size_t>(scale.positions) + 1);
  for (int p = 0; p <= scale.positions; ++p) {
    const int ideal = span > 0 ? static_cast<int>(std::lround((log_of(p) - low) / span * kLogTicks)) : p;
    ticks_.push_back(ticks_.empty() ? 0 : std::max(ideal, ticks_.back() + 1));
  }
}

int DpiSliderScale::tick_of(int position) const {
  if (ticks_.empty()) return 0;
  return ticks_[static_cast<size_t>(std::clamp(position, 0, static_cast<int>(ticks_.size()) - 1))];
}

int DpiSliderScale::position_of(int tick) const {
  if (ticks_.empty()) return 0;
  const auto above = std::lower_bound(ticks_.begin(), ticks_.end(), tick);
  if (above == ticks_.begin()) return 0;
  if (above == ticks_.end()) return static_cast<int>(ticks_.size()) - 1;
  const auto below = above - 1;
  // Halfway between two positions goes to the higher one.
  return static_cast<int>((tick - *below < *above - tick ? below : above) - ticks_.begin());
}

}  // namespace corvane
