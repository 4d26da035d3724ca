/*
 * Lays a pulsing mark over an ordinary push button. start_pulse starts a timer whose ticks run
 * step; that moves the opacity back and forth between two limits and requests a repaint, in which
 * paintEvent draws the mark on top of the button.
 */
#include "ui/macro/redio_macro_button_ui.h"

#include <QPainter>

namespace corvane {

CRedioMacroButtonUI::CRedioMacroButtonUI(QWidget* parent) : QPushButton(parent) {
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &CRedioMacroButtonUI::step);
}

void CRedioMacroButtonUI::start_pulse() {
  // Read at each start. With no path, or an image that fails to load, paintEvent draws the dot
  // instead.
  const QString path = property("redioimage").toString();
  image_ = path.isEmpty() ? QPixmap() : QPixmap(path);
  opacity_ = kHighest;
  falling_ = true;
  timer_.start();
}

void CRedioMacroButtonUI::stop_pulse() {
  timer_.stop();
  opacity_ = kHighest;
  update();
}

void CRedioMacroButtonUI::step() {
  if (falling_) {
    opacity_ -= kStep;
    if (opacity_ <= kLowest) {
      // Held at the limit, so a step that overshoots cannot leave the range.
      opacity_ = kLowest;
      falling_ = false;
    }
  } else {
    opacity_ += kStep;
    if (opacity_ >= kHighest) {
      opacity_ = kHighest;
      falling_ = true;
    }
  }
  update();
}

void CRedioMacroButtonUI::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!pulsing()) return;
  QPainter painter(this);
  painter.setOpacity(opacity_ / 255.0);
  if (image_.isNull()) {
    // Without a skin image: a red recording dot before the text.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE5, 0x3E, 0x3E));
    // A button 30 high gets a dot 10 across, 5 from the left and 10 from the top.
    const int d = height() / 3;
    painter.drawEllipse(QRect(d / 2, (height() - d) / 2, d, d));
    return;
  }
  const QPixmap scaled = image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}

}  // namespace corvane
