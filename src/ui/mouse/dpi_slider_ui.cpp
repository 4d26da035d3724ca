#include "ui/mouse/dpi_slider_ui.h"

#include <algorithm>

namespace corvane {

CDpiSliderUI::CDpiSliderUI(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, 0);
  connect(this, &QAbstractSlider::actionTriggered, this, &CDpiSliderUI::step);
}

void CDpiSliderUI::set_scale(const DpiScale& scale) {
  if (scale == scale_.scale() && maximum() == scale_.ticks()) return;
  scale_ = DpiSliderScale(scale);
  setRange(0, scale_.ticks());
  // A page step is about a tenth of the slider; a single step one position.
  setPageStep(std::max(1, scale_.ticks() / 10));
}

void CDpiSliderUI::set_position(int position) { setValue(scale_.tick_of(position)); }

int CDpiSliderUI::position() const { return scale_.position_of(sliderPosition()); }

void CDpiSliderUI::step(int action) {
  // The slider has moved by its own steps already; it is put on the position
  // next to the one it left, in the direction it went, so that a key press or
  // a wheel notch never snaps back to where it was. A drag snaps when it ends.
  int direction = 0;
  switch (action) {
    case SliderSingleStepAdd:
    case SliderPageStepAdd:
    case SliderToMaximum:
      direction = 1;
      break;
    case SliderSingleStepSub:
    case SliderPageStepSub:
    case SliderToMinimum:
      direction = -1;
      break;
    case SliderMove:
      // The wheel moves without the slider being held; a drag holds it.
      if (!isSliderDown()) direction = sliderPosition() > value() ? 1 : sliderPosition() < value() ? -1 : 0;
      break;
    default:
      break;
  }
  if (direction == 0) return;
  const int from = scale_.position_of(value());
  int to = scale_.position_of(sliderPosition());
  if ((to - from) * direction <= 0) to = from + direction;
  setSliderPosition(scale_.tick_of(to));
}

}  // namespace corvane
