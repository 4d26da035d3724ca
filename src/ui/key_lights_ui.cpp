#include "ui/key_lights_ui.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

#include "lighting/lighting_render.h"
#include "ui/keyboard/key_picture_scale.h"

namespace corvane {
namespace {

// The row of LEDs of the other kinds.
constexpr int kCell = 14;
constexpr int kGap = 2;
// The keyboard's keys: smaller than on the key tab, the lighting controls
// need the room below them.
constexpr KeyUnits kLightUnits{12, 20, 16};
const QColor kUnlitCap(0x2a, 0x2f, 0x3a);

QRect whole_pixels(const QRectF& r) {
  const QPoint top_left(static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top())));
  const QPoint bottom_right(static_cast<int>(std::lround(r.right())), static_cast<int>(std::lround(r.bottom())));
  return QRect(top_left, bottom_right - QPoint(1, 1));
}

}  // namespace

CKeyLightsUI::CKeyLightsUI(lighting::LightKind kind, QWidget* parent)
    : CKeyLightsUI(kind == lighting::LightKind::keyboard ? ShippedKeyboardLayout() : KeyboardLayout{}, parent) {
  kind_ = kind;
  colours_.assign(lighting::buffer_length_of(kind), LedColour{});
  if (!keyboard()) setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

CKeyLightsUI::CKeyLightsUI(const KeyboardLayout& layout, QWidget* parent)
    : QWidget(parent), kind_(lighting::LightKind::keyboard), layout_(layout),
      colours_(lighting::buffer_length_of(lighting::LightKind::keyboard)) {
  setObjectName(QStringLiteral("device_key_lights"));
  // The cells change with every step of a streamed mode (music: dozens of
  // times a second). The widget paints its own background (the skin gives it
  // the panel's colour), so the panel behind, with its rounded border, is not
  // painted again under every frame.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setAttribute(Qt::WA_StyledBackground, true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void CKeyLightsUI::set_colours(std::span<const LedColour> colours) {
  colours_.assign(colours.begin(), colours.end());
  update();
}

QRect CKeyLightsUI::key_rect(size_t position) const {
  if (position >= layout_.keys.size() || !layout_.keys[position]) return {};
  const QRect area = rect().adjusted(kGap, kGap, -kGap, -kGap);
  return whole_pixels(fit_key_picture(layout_, area, kLightUnits).rect_of(*layout_.keys[position], kGap));
}

QRect CKeyLightsUI::cell_rect(size_t slot) const {
  int column = 0, row = 0;
  if (!lighting::cell_of(kind_, slot, column, row)) return {};
  if (keyboard()) return key_rect(slot);
  return {kGap + column * (kCell + kGap), kGap + row * (kCell + kGap), kCell, kCell};
}

QSize CKeyLightsUI::sizeHint() const {
  if (keyboard()) return key_picture_size(layout_, kLightUnits.preferred) + QSize(2 * kGap, 2 * kGap);
  const int columns = static_cast<int>(lighting::buffer_length_of(kind_));
  return {kGap + columns * (kCell + kGap), kGap + kCell + kGap};
}

QSize CKeyLightsUI::minimumSizeHint() const {
  if (keyboard()) return key_picture_size(layout_, kLightUnits.smallest) + QSize(2 * kGap, 2 * kGap);
  return sizeHint();
}

bool CKeyLightsUI::hasHeightForWidth() const { return keyboard(); }

int CKeyLightsUI::heightForWidth(int width) const {
  if (!keyboard()) return -1;
  return key_picture_height(layout_, width - 2 * kGap, kLightUnits) + 2 * kGap;
}

void CKeyLightsUI::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  // The keys without a light, so the picture reads as the keyboard.
  if (keyboard()) {
    for (size_t p = 0; p < layout_.keys.size(); ++p) {
      int column = 0, row = 0;
      if (!layout_.keys[p] || lighting::cell_of(kind_, p, column, row)) continue;
      painter.fillRect(key_rect(p), kUnlitCap);
    }
  }
  for (size_t slot = 0; slot < colours_.size(); ++slot) {
    const QRect cell = cell_rect(slot);
    if (cell.isEmpty()) continue;
    const LedColour& c = colours_[slot];
    painter.fillRect(cell, QColor(lighting::scale(c.red, c.brightness), lighting::scale(c.green, c.brightness),
                                  lighting::scale(c.blue, c.brightness)));
  }
}

}  // namespace corvane
