/*
 * Converts a keyboard layout from key units to pixels. The width chooses the unit within its
 * limits, and fit_key_picture lowers it further when the height is short.
 */
#include "ui/keyboard/key_picture_scale.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

double unit_for_width(const KeyboardLayout& layout, double width, const KeyUnits& units) {
  if (layout.width <= 0) return units.smallest;
  // With the default units, a layout 20 units wide gets 35 pixels a unit in 700 pixels; in 300
  // pixels the 15 is raised to 22.
  return std::clamp(width / layout.width, units.smallest, units.largest);
}

}  // namespace

QRectF KeyPictureScale::rect_of(const KeyCap& cap, double gap) const {
  // Half the gap comes off each side: at unit 30, gap 2 and origin 0, a key one unit wide at x 1
  // spans 31 to 59.
  const double half = gap / 2;
  return QRectF(origin.x() + cap.x * unit + half, origin.y() + cap.y * unit + half,
                std::max(1.0, cap.width * unit - gap), std::max(1.0, cap.height * unit - gap));
}

KeyPictureScale fit_key_picture(const KeyboardLayout& layout, const QRect& area, const KeyUnits& units) {
  KeyPictureScale scale;
  scale.unit = unit_for_width(layout, area.width(), units);
  // Given less height than the width asks for, the picture shrinks to fit it.
  if (layout.height > 0 && area.height() > 0 && layout.height * scale.unit > area.height())
    scale.unit = std::max(1.0, area.height() / layout.height);
  const double spare = area.width() - layout.width * scale.unit;
  scale.origin = QPointF(area.left() + std::max(0.0, spare / 2), area.top());
  return scale;
}

QSize key_picture_size(const KeyboardLayout& layout, double unit) {
  return {static_cast<int>(std::ceil(layout.width * unit)), static_cast<int>(std::ceil(layout.height * unit))};
}

int key_picture_height(const KeyboardLayout& layout, int width, const KeyUnits& units) {
  return static_cast<int>(std::ceil(layout.height * unit_for_width(layout, width, units)));
}

}  // namespace corvane
