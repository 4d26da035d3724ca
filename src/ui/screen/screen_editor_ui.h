// The pixel editor of the selected frame: one cell per pixel at the screen's
// zoom with a one-pixel grid, painted by dragging with the pen or eraser.
#pragma once

#include <QWidget>

#include <functional>

namespace corvane {

class KeyboardScreen;

class CScreenEditorUI : public QWidget {
  Q_OBJECT
 public:
  explicit CScreenEditorUI(KeyboardScreen& screen, QWidget* parent = nullptr);

  // The frame's size or zoom changed (a frame was loaded or selected).
  void reset_size();
  int zoom() const { return zoom_; }
  // Called after every stroke, so the strip and undo button follow.
  std::function<void()> on_changed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool cell_at(const QPoint& p, int& x, int& y) const;

  KeyboardScreen& screen_;
  int zoom_ = 0;
  bool pressed_ = false;
};

}  // namespace corvane
