// The device's keys (or LEDs) in the colours the lighting shows, in their
// layout: the keyboard's 6 x 21 grid, a row of LEDs for the other kinds.
// New colours only mark the widget for repainting, so frames that come
// faster than the screen refreshes are painted once, and only when shown.
#pragma once

#include <QWidget>

#include <span>
#include <vector>

#include "device/led_colour.h"
#include "lighting/effect_engine.h"

namespace corvane {

class CKeyLightsUI : public QWidget {
  Q_OBJECT
 public:
  CKeyLightsUI(lighting::LightKind kind, QWidget* parent = nullptr);

  void set_colours(std::span<const LedColour> colours);
  const std::vector<LedColour>& colours() const { return colours_; }
  // The rectangle of a key slot's cell; empty for a slot without a key.
  QRect cell_rect(size_t slot) const;
  QSize sizeHint() const override;
  // Every row shows: the picture is never squashed below its size.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  lighting::LightKind kind_;
  std::vector<LedColour> colours_;
};

}  // namespace corvane
