/*
 * Painted colours and invert marks are kept apart: inverting flips marks and leaves the colours
 * alone. The complement is worked out each time a pixel is read through shown. Inverting twice
 * therefore gives back the first picture without loss.
 */
#include "screen/screen_frame.h"

#include <utility>

namespace corvane {

ScreenFrame ScreenFrame::blank(int width, int height, Rgb pen, Rgb background) {
  ScreenFrame f;
  f.width = width;
  f.height = height;
  f.pen = pen;
  f.background = background;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  f.pixels.assign(n, background);
  f.set.assign(n, 0);
  f.inverted.assign(n, 0);
  return f;
}

ScreenFrame ScreenFrame::from_picture(int width, int height, std::vector<Rgb> picture, Rgb pen, Rgb background) {
  ScreenFrame f = blank(width, height, pen, background);
  f.set_picture(std::move(picture));
  return f;
}

Rgb ScreenFrame::shown(size_t i) const {
  const Rgb c = pixels[i];
  if (i < inverted.size() && inverted[i])
    return {static_cast<uint8_t>(255 - c.red), static_cast<uint8_t>(255 - c.green), static_cast<uint8_t>(255 - c.blue)};
  return c;
}

std::vector<Rgb> ScreenFrame::shown_pixels() const {
  std::vector<Rgb> out(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) out[i] = shown(i);
  return out;
}

void ScreenFrame::clear() {
  // The invert marks stay, so a pixel cleared while inverted shows the complement of the
  // background.
  pixels.assign(pixels.size(), background);
  set.assign(pixels.size(), 0);
}

void ScreenFrame::invert() {
  inverted.resize(pixels.size(), 0);
  for (uint8_t& mark : inverted) mark ^= 1;
}

void ScreenFrame::set_picture(std::vector<Rgb> picture) {
  // A picture of another size is dropped and the frame stays as it was; from_picture then returns
  // a blank frame.
  if (picture.size() != pixels.size()) return;
  pixels = std::move(picture);
  set.assign(pixels.size(), 1);
  inverted.assign(pixels.size(), 0);
}

}  // namespace corvane
