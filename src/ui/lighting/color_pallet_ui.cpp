/*
 * Draws a field of hue and saturation at full value and turns a left click on it into a colour.
 * The marker is placed by the inverse of the mapping in colour_at, so the two must change
 * together. A click is selected first and then signalled; select_colour alone only repaints.
 */
#include "ui/lighting/color_pallet_ui.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace corvane {

CColorPalletUI::CColorPalletUI(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::CrossCursor);
  setMinimumSize(120, 40);
}

void CColorPalletUI::select_colour(const QColor& colour) {
  selected_ = colour;
  update();
}

QColor CColorPalletUI::colour_at(QPoint point) const {
  const int w = std::max(1, width() - 1);
  const int h = std::max(1, height() - 1);
  const int x = std::clamp(point.x(), 0, w);
  const int y = std::clamp(point.y(), 0, h);
  // With a w of 240, x = 120 gives 120 * 359 / 240 = 179. The end is 359 because QColor takes no
  // hue of 360.
  const int hue = x * 359 / w;
  const int saturation = 255 - y * 255 / h;
  return QColor::fromHsv(hue, saturation, 255);
}

void CColorPalletUI::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient hues(0, 0, width(), 0);
  for (int i = 0; i <= 6; ++i) hues.setColorAt(i / 6.0, QColor::fromHsv(i == 6 ? 359 : i * 60, 255, 255));
  p.fillRect(rect(), hues);
  QLinearGradient white(0, 0, 0, height());
  white.setColorAt(0, QColor(255, 255, 255, 0));
  white.setColorAt(1, QColor(255, 255, 255, 255));
  p.fillRect(rect(), white);
  p.setPen(QPen(selected_.lightness() > 128 ? Qt::black : Qt::white, 1));
  p.setBrush(selected_);
  const QColor hsv = selected_.toHsv();
  // A grey has hue -1 in QColor, so it is marked at the left edge.
  const int x = std::max(0, hsv.hue()) * std::max(1, width() - 1) / 359;
  const int y = (255 - hsv.saturation()) * std::max(1, height() - 1) / 255;
  p.drawEllipse(QPoint(x, y), 5, 5);
}

void CColorPalletUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  select_colour(colour_at(event->position().toPoint()));
  Q_EMIT colourPicked(selected_);
}

}  // namespace corvane
