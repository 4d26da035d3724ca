// The record control that pulses while a recording runs: every 50 ms its
// image's opacity falls by 20 down to 80, then rises by 20 up to 255, and so
// on. The image comes from the "redioimage" property (an image path); without
// one a red dot pulses.
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace corvane {

class CRedioMacroButtonUI : public QPushButton {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 50;
  static constexpr int kStep = 20;
  static constexpr int kLowest = 80;
  static constexpr int kHighest = 255;

  explicit CRedioMacroButtonUI(QWidget* parent = nullptr);

  void start_pulse();
  void stop_pulse();
  bool pulsing() const { return timer_.isActive(); }
  int opacity() const { return opacity_; }
  // One tick of the pulse (the timer's work).
  void step();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  QPixmap image_;
  int opacity_ = kHighest;
  bool falling_ = true;
};

}  // namespace corvane
