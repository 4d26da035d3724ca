// One key's or LED's colour as the lighting shows it: red, green, blue and a
// level (0..255) that scales them.
#pragma once

#include <cstdint>

namespace corvane {

struct LedColour {
  uint8_t red = 0, green = 0, blue = 0, brightness = 0;
  bool operator==(const LedColour&) const = default;
};

}  // namespace corvane
