// A DPI stage's slider on the logarithmic scale of DpiSliderScale: it is set
// and read in the device's DPI positions, and the arrow keys, Page keys and
// the wheel move it from one position to the next.
#pragma once

#include <QSlider>

#include "mouse/dpi_slider_scale.h"

namespace corvane {

class CDpiSliderUI : public QSlider {
  Q_OBJECT
 public:
  explicit CDpiSliderUI(QWidget* parent = nullptr);

  // A new scale (the device's information was read) sets the range; the same
  // scale again changes nothing.
  void set_scale(const DpiScale& scale);
  void set_position(int position);
  // The position the slider shows (while dragged too).
  int position() const;
  const DpiSliderScale& slider_scale() const { return scale_; }

 private:
  void step(int action);

  DpiSliderScale scale_;
};

}  // namespace corvane
