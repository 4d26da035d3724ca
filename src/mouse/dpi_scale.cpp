#include "mouse/dpi_scale.h"

#include <algorithm>

namespace corvane {

DpiScale dpi_scale_of(const DeviceInfo& info) {
  return {info.sensor_id, info.dpi_step, info.dpi_positions, info.min_dpi};
}

int dpi_figure(const DpiScale& s, int position) {
  const int p = std::clamp(position, 0, std::max(s.positions, 0));
  if (s.sensor_id == kCoarseTopSensor && p > kCoarseTopFrom)
    return s.step * kCoarseTopFrom + (p - kCoarseTopFrom) * kCoarseTopStep + s.min_dpi;
  return p * s.step + s.min_dpi;
}

int dpi_position(const DpiScale& s, int figure) {
  if (!s.valid()) return 0;
  const int above_min = std::max(figure, s.min_dpi) - s.min_dpi;
  int p = above_min / s.step;
  // The shown figure of 0x3325 above position 48 is step × 48 + (p − 48) × 200
  // + minimum; this is its inverse (the typed figure is not taken to start
  // at 5000).
  if (s.sensor_id == kCoarseTopSensor && above_min > s.step * kCoarseTopFrom)
    p = kCoarseTopFrom + (above_min - s.step * kCoarseTopFrom) / kCoarseTopStep;
  return std::clamp(p, 0, s.positions);
}

}  // namespace corvane
