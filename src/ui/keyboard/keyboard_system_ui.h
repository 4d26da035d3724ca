// The keyboard's system tab: polling rate, Windows-key lock, W and 6-key
// flags, key debounce, repeat rate and repeat delay, with a box to try the
// repeat rate in. It shows the core's view of the system words; the changes
// go through the page actions of the device.
#pragma once

#include <QWidget>

#include <array>

#include "keyboard/system_settings.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace corvane {

// Slider ranges of the page (the block takes debounce values up to 255,
// which the edit accepts).
inline constexpr int kKeyShakeSliderMax = 30;
inline constexpr int kRepeatSliderMax = 31;

class CKeyboardSystemUI : public QWidget {
  Q_OBJECT
 public:
  explicit CKeyboardSystemUI(QWidget* parent = nullptr);

  // Every control from the stored words, without notifications.
  void show_view(const SystemPageView& view);
  // While the debounce slider is dragged: its value in the edit and label.
  void preview_key_shake(int value);
  // "reset_repeat_btn" and the refresh: the try-out box is emptied.
  void clear_repeat_input();
  QLineEdit* key_shake_edit() const { return key_shake_edit_; }
  QSlider* key_shake_slider() const { return key_shake_slider_; }
  QSlider* repeat_slider() const { return repeat_slider_; }

 private:
  std::array<QRadioButton*, kPollingOptions> polling_{};
  std::array<QRadioButton*, kRepeatDelayOptions> repeat_delay_{};
  QCheckBox* win_lock_ = nullptr;
  QCheckBox* w_flag_ = nullptr;
  QCheckBox* key6_flag_ = nullptr;
  QSlider* key_shake_slider_ = nullptr;
  QLineEdit* key_shake_edit_ = nullptr;
  QLabel* key_shake_text_ = nullptr;
  QSlider* repeat_slider_ = nullptr;
  QLabel* repeat_value_ = nullptr;
  QLabel* repeat_delay_label_ = nullptr;
  QLineEdit* repeat_input_ = nullptr;
};

}  // namespace corvane
