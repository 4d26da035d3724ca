// How the keyboard's layout (in key units) is drawn into a rectangle of
// pixels: as large as the rectangle's width allows, between a smallest and a
// largest key, centred across and at the top. The key picture and the
// lighting picture both scale this way.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include "keyboard/key_layout.h"

namespace corvane {

struct KeyUnits {
  double smallest = 22;  // pixels of a letter key at the least room
  double largest = 38;   // and at the most
  double preferred = 32;
};

struct KeyPictureScale {
  QPointF origin;
  double unit = 1;
  // A key's rectangle with `gap` pixels between neighbours.
  QRectF rect_of(const KeyCap& cap, double gap) const;
};

KeyPictureScale fit_key_picture(const KeyboardLayout& layout, const QRect& area, const KeyUnits& units);
// The picture's size at a unit of `unit` pixels.
QSize key_picture_size(const KeyboardLayout& layout, double unit);
// The height the picture takes in `width` pixels.
int key_picture_height(const KeyboardLayout& layout, int width, const KeyUnits& units);

}  // namespace corvane
