// DPI positions and the figures shown for them. A stage stores the position
// of its slider; the page shows and takes DPI figures.
#pragma once

#include <cstdint>

#include "device/device_info.h"

namespace corvane {

// The sensor whose positions above 48 climb in steps of 200 DPI.
inline constexpr uint16_t kCoarseTopSensor = 0x3325;
inline constexpr int kCoarseTopFrom = 48;
inline constexpr int kCoarseTopStep = 200;

struct DpiScale {
  uint16_t sensor_id = 0;
  int step = 0;       // DPI per position
  int positions = 0;  // the slider runs 0..positions
  int min_dpi = 0;

  // A step of 0 cannot be turned back into positions: such a scale is a
  // device's fault and is not taken.
  bool valid() const { return step > 0 && positions > 0; }
  // The largest figure the text box accepts.
  int max_typed() const { return positions * step; }
  bool operator==(const DpiScale&) const = default;
};

DpiScale dpi_scale_of(const DeviceInfo& info);

// The figure shown for a position (clamped to 0..positions).
int dpi_figure(const DpiScale& scale, int position);
// The position for a typed figure: figures below the minimum count as the
// minimum, the result stays within 0..positions. Above position 48 of the
// 0x3325 sensor it is the exact inverse of dpi_figure. 0 for an invalid scale.
int dpi_position(const DpiScale& scale, int figure);

}  // namespace corvane
