// The device's keys (or LEDs) in the colours the lighting shows, in their
// layout: the keyboard as it is built (its layout file, keys without a light
// drawn as dark caps), a row of LEDs for the other kinds. The keyboard's
// picture scales with the width the page gives it. New colours only mark the
// widget for repainting, so frames that come faster than the screen
// refreshes are painted once, and only when shown.
#pragma once

#include <QWidget>

#include <span>
#include <vector>

#include "device/led_colour.h"
#include "keyboard/key_layout.h"
#include "lighting/effect_engine.h"

namespace corvane {

class CKeyLightsUI : public QWidget {
  Q_OBJECT
 public:
  CKeyLightsUI(lighting::LightKind kind, QWidget* parent = nullptr);
  // A keyboard drawn in `layout` instead of the shipped one.
  CKeyLightsUI(const KeyboardLayout& layout, QWidget* parent = nullptr);

  void set_colours(std::span<const LedColour> colours);
  const std::vector<LedColour>& colours() const { return colours_; }
  // The rectangle of a key slot's cell; empty for a slot without a light.
  QRect cell_rect(size_t slot) const;
  QSize sizeHint() const override;
  // Every row shows: the picture is never squashed below its smallest size.
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool keyboard() const { return kind_ == lighting::LightKind::keyboard; }
  QRect key_rect(size_t position) const;

  lighting::LightKind kind_;
  KeyboardLayout layout_;
  std::vector<LedColour> colours_;
};

}  // namespace corvane
