// Where the DPI slider puts each position. A linear slider over a sensor that
// reaches 26 000 DPI leaves the figures most people use (200..3200) a sliver
// at its left end, so the slider's ticks follow the logarithm of the figure:
// every doubling of the DPI takes about the same length. Each position the
// device takes has a tick of its own, and a tick between two positions
// snaps to the nearer one, so the slider only ever stores the device's steps.
#pragma once

#include <vector>

#include "mouse/dpi_scale.h"

namespace corvane {

class DpiSliderScale {
 public:
  DpiSliderScale() = default;
  explicit DpiSliderScale(const DpiScale& scale);

  // The slider runs 0..ticks(); 0 for a scale with no positions.
  int ticks() const { return ticks_.empty() ? 0 : ticks_.back(); }
  // The tick of a position (clamped to the scale's positions).
  int tick_of(int position) const;
  // The position nearest to a tick (clamped to the slider's range).
  int position_of(int tick) const;
  const DpiScale& scale() const { return scale_; }

 private:
  DpiScale scale_;
  std::vector<int> ticks_;  // one per position, strictly increasing
};

}  // namespace corvane
