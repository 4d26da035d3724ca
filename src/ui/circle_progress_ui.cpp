/*
 * Paints the ring as three layers: a full background disc, a foreground pie over it and a smaller
 * inner disc that covers the middle. The setters store their value and request a repaint, and
 * paintEvent() works from the stored state when Qt delivers it.
 */
#include "ui/circle_progress_ui.h"

#include <QPainter>

namespace corvane {

CCircleProgressUI::CCircleProgressUI(QWidget* parent) : QWidget(parent) {}

void CCircleProgressUI::set_value(int v) {
  if (v == value_) return;
  value_ = v;
  update();
}
void CCircleProgressUI::set_minimum(int v) {
  min_ = v;
  update();
}
void CCircleProgressUI::set_maximum(int v) {
  max_ = v;
  update();
}
void CCircleProgressUI::set_bk_colour(const QColor& c) {
  bk_ = c;
  update();
}
void CCircleProgressUI::set_fore_colour(const QColor& c) {
  fore_ = c;
  update();
}
void CCircleProgressUI::set_inner_colour(const QColor& c) {
  inner_ = c;
  update();
}

int CCircleProgressUI::sweep_degrees() const {
  const int range = max_ - min_;
  if (range == 0) return 0;
  // Widened first so that the product with 360 can't overflow an int. The division truncates:
  // value 1 in the range 0 to 7 gives 51 degrees.
  return static_cast<int>(static_cast<long long>(value_) * 360 / range);
}

void CCircleProgressUI::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const int side = std::min(width(), height());
  // The largest centred square: a 200 by 100 widget gets a box 100 wide starting at x 50.
  const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  painter.setBrush(bk_);
  painter.drawEllipse(box);
  // Qt counts angles anticlockwise from 3 o'clock in 1/16 degree: the bottom
  // is -90 degrees and a clockwise sweep is negative.
  painter.setBrush(fore_);
  painter.drawPie(box, -90 * 16, -sweep_degrees() * 16);
  painter.setBrush(inner_);
  painter.drawEllipse(box.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth));
}

}  // namespace corvane
