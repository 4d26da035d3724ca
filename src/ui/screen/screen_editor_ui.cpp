/*
 * Draws the selected frame as a grid of square cells and turns mouse drags into strokes on it.
 * reset_size() fixes the zoom that painting and hit testing share, so it must run again once the
 * screen opens or its geometry changes. A press, its moves and the release become begin_stroke,
 * stroke_to and end_stroke on the screen's editor, with pressed_ tying them together.
 */
#include "ui/screen/screen_editor_ui.h"

#include <QMouseEvent>
#include <QPainter>

#include "screen/keyboard_screen.h"

namespace corvane {

CScreenEditorUI::CScreenEditorUI(KeyboardScreen& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
  setObjectName(QStringLiteral("screen_editor"));
  setCursor(Qt::CrossCursor);
  reset_size();
}

void CScreenEditorUI::reset_size() {
  zoom_ = screen_.is_open() ? editor_zoom(screen_.geometry()) : 0;
  const ScreenGeometry& g = screen_.geometry();
  setFixedSize(zoom_ > 0 ? QSize(g.width * zoom_, g.height * zoom_) : QSize(0, 0));
  update();
}

void CScreenEditorUI::paintEvent(QPaintEvent*) {
  if (!screen_.is_open() || zoom_ == 0) return;
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x2f, 0x35, 0x42));  // the grid between the cells
  const ScreenFrame& f = screen_.selected_frame();
  // The cell gives up its last pixel to the grid: zoom 6 fills 5 pixels. At zoom 1 it keeps its
  // one pixel and no grid shows.
  const int cell = zoom_ > 1 ? zoom_ - 1 : 1;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const Rgb c = f.shown(static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x));
      painter.fillRect(x * zoom_, y * zoom_, cell, cell, QColor(c.red, c.green, c.blue));
    }
  }
}

bool CScreenEditorUI::cell_at(const QPoint& p, int& x, int& y) const {
  if (!screen_.is_open() || zoom_ == 0) return false;
  x = p.x() / zoom_;
  y = p.y() / zoom_;
  return x >= 0 && y >= 0 && x < screen_.geometry().width && y < screen_.geometry().height;
}

void CScreenEditorUI::mousePressEvent(QMouseEvent* event) {
  int x = 0, y = 0;
  if (event->button() != Qt::LeftButton || !cell_at(event->position().toPoint(), x, y)) return;
  pressed_ = true;
  screen_.editor().begin_stroke(screen_.selected_frame(), x, y);
  update();
}

void CScreenEditorUI::mouseMoveEvent(QMouseEvent* event) {
  int x = 0, y = 0;
  // Outside the cells the stroke pauses but stays open.
  if (!pressed_ || !cell_at(event->position().toPoint(), x, y)) return;
  screen_.editor().stroke_to(screen_.selected_frame(), x, y);
  update();
}

void CScreenEditorUI::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  screen_.editor().end_stroke();
  if (on_changed) on_changed();
}

}  // namespace corvane
