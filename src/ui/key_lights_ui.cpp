#include "ui/key_lights_ui.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "lighting/lighting_render.h"

namespace corvane {
namespace {

constexpr int kCell = 14;
constexpr int kGap = 2;

}  // namespace

CKeyLightsUI::CKeyLightsUI(lighting::LightKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), colours_(lighting::buffer_length_of(kind)) {
  setObjectName(QStringLiteral("device_key_lights"));
  // The cells change with every step of a streamed mode (music: dozens of
  // times a second). The widget paints its own background (the skin gives it
  // the panel's colour), so the panel behind, with its rounded border, is not
  // painted again under every frame.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setAttribute(Qt::WA_StyledBackground, true);
}

void CKeyLightsUI::set_colours(std::span<const LedColour> colours) {
  colours_.assign(colours.begin(), colours.end());
  update();
}

QRect CKeyLightsUI::cell_rect(size_t slot) const {
  int column = 0, row = 0;
  if (!lighting::cell_of(kind_, slot, column, row)) return {};
  return {kGap + column * (kCell + kGap), kGap + row * (kCell + kGap), kCell, kCell};
}

QSize CKeyLightsUI::sizeHint() const {
  const bool keyboard = kind_ == lighting::LightKind::keyboard;
  const int columns = keyboard ? 21 : static_cast<int>(lighting::buffer_length_of(kind_));
  const int rows = keyboard ? 6 : 1;
  return {kGap + columns * (kCell + kGap), kGap + rows * (kCell + kGap)};
}

void CKeyLightsUI::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  for (size_t slot = 0; slot < colours_.size(); ++slot) {
    const QRect cell = cell_rect(slot);
    if (cell.isEmpty()) continue;
    const LedColour& c = colours_[slot];
    painter.fillRect(cell, QColor(lighting::scale(c.red, c.brightness), lighting::scale(c.green, c.brightness),
                                  lighting::scale(c.blue, c.brightness)));
  }
}

}  // namespace corvane
