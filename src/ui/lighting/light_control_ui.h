// The Lighting tab of every device page (keyboard, mouse, mouse pad, headset): the device's
// mode list, brightness and speed with their ranges and values, direction,
// multicolour, the colour edits, the palette and the colour button, and the
// keyboard's sub-mode and key colour group. The rule table decides which of
// them each mode uses. Every change goes through the device's lighting
// record to the profile, the running effect and the device.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lighting/light_change.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QSlider;

namespace corvane {

class CColorPalletUI;
class CMusicControlsUI;
class CDevicePageUI;
class CTarnUSBDevice;
class LitDevice;
class MainLoop;

class CLightControlUI : public QWidget {
  Q_OBJECT
 public:
  // Asks the user for a colour, starting from the current one; nullopt when cancelled.
  using ColourChooser = std::function<std::optional<QColor>(const QColor&)>;

  // Builds the panel into the page's "lighting_panel" of a lit device;
  // nullptr for other devices or a page without the panel.
  static CLightControlUI* build_for(CDevicePageUI* page, CTarnUSBDevice* device, MainLoop& loop,
                                    ColourChooser chooser);

  CLightControlUI(LitDevice& device, MainLoop& loop, QWidget* parent = nullptr);
  ~CLightControlUI() override;

  void set_colour_chooser(ColourChooser chooser) { chooser_ = std::move(chooser); }
  // The mode names (language keys), their visible flags, and the slider maxima.
  void set_mode_list(const std::vector<std::string>& names, const std::vector<uint8_t>& visible, int max_brightness,
                     int max_speed);
  void set_device_kind(int kind_code);
  // Shows a record: every control, then the rule table for its mode.
  void set_light_info(const LightInfoRecord& record);
  // Two or more devices are connected: modes that offer it show "deng_same_mode".
  void set_same_mode_available(bool available);
  // Mode list and record again from the device (a profile was chosen, the
  // device reported its settings).
  void refresh_from_device();
  void retranslate();

  // What the controls show.
  int selected_mode() const;
  int brightness() const;
  int speed() const;
  QColor palette_colour() const;
  bool multicolour() const;
  int selected_custom_group() const;
  int selected_zzcc_mode() const;
  CMusicControlsUI* music_controls() const { return music_; }
  // The background colour of swatch "color_option_" N; 0 when there is none.
  QRgb swatch_colour(int n) const;
  LitDevice& device() const { return device_; }
  lighting::LightChangeWriter& writer() { return writer_; }

 Q_SIGNALS:
  // The user asked to copy this device's lighting to every connected device.
  void sameModeRequested();
  // A change's settings write ended with `result` (through the main loop
  // when the device writes on its worker).
  void written(int result);

 private:
  void build();
  void apply_rules(int mode);
  void show_multicolour_note();
  void show_colour(uint8_t red, uint8_t green, uint8_t blue);
  void show_slider_values();
  void change(const LightInfoRecord& record, bool keep_same_mode = false);
  void on_mode(int index);
  void on_slider(bool brightness, int value);
  void on_colour_edited();
  void on_colour_picked(const QColor& colour);
  void on_custom_group(int index);
  void fill_mode_names();

  LitDevice& device_;
  lighting::LightChangeWriter writer_;
  ColourChooser chooser_;
  int kind_code_ = 0;
  bool same_mode_available_ = false;
  std::vector<std::string> mode_names_;
  std::vector<uint8_t> mode_visible_;

  QWidget* effect_ = nullptr;
  QComboBox* mode_ = nullptr;
  QLabel* mode_source_ = nullptr;
  QWidget* brightness_layout_ = nullptr;
  QSlider* brightness_ = nullptr;
  QLabel* brightness_value_ = nullptr;
  QWidget* speed_layout_ = nullptr;
  QSlider* speed_ = nullptr;
  QLabel* speed_value_ = nullptr;
  QWidget* direction_layout_ = nullptr;
  QRadioButton* first_direction_ = nullptr;
  QRadioButton* second_direction_ = nullptr;
  QWidget* zzcc_layout_ = nullptr;
  QComboBox* zzcc_ = nullptr;
  QWidget* custom_layout_ = nullptr;
  QComboBox* custom_group_ = nullptr;
  QCheckBox* multicolour_ = nullptr;
  QLabel* multicolour_note_ = nullptr;
  QWidget* colour_layout_ = nullptr;
  QWidget* edits_layout_ = nullptr;
  QLineEdit* edits_[3] = {};
  QWidget* palette_layout_ = nullptr;
  CColorPalletUI* palette_ = nullptr;
  QPushButton* colour_button_ = nullptr;
  std::vector<QPushButton*> swatches_;
  QPushButton* same_mode_ = nullptr;
  CMusicControlsUI* music_ = nullptr;
};

// Tells every lighting panel under `root` whether two or more of `devices`
// are connected; with fewer, no device follows same-mode lighting.
void update_same_mode_available(QWidget* root, const std::vector<CTarnUSBDevice*>& devices);

}  // namespace corvane
