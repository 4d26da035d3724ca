// The headset's part of its device page: the sound tab (equaliser presets,
// ten band sliders, custom equalisers, microphone and monitoring) in the
// page's "keys_panel", the voice changer in "other_panel" and the surround
// tab's "macro_panel". Controls the headset's sound layer cannot drive are
// hidden, with one line saying why; the surround tab itself is hidden when
// the chip offers no surround to switch. It handles its controls' notifications
// by name (headset_routes.h).
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

#include "headset/hs6533_device.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace corvane {

class CDevicePageUI;

class CHeadsetPageUI : public QObject, public HeadsetView {
  Q_OBJECT
 public:
  // Shows a message window with a language key's text, or a plain text.
  using MessageSink = std::function<void(const QString& key_or_text)>;

  static CHeadsetPageUI* build_for(CDevicePageUI* page, CTarnUSBDevice* device, MessageSink show_message);
  static CHeadsetPageUI* of_control(QObject* control);

  // A notification of one of the page's controls; `number` is the number
  // after a routed prefix. False when the page has no action for it.
  bool notify(const QString& type, const QString& name, int number, bool checked);

  // Shows the sound layer's values (after a refresh of the device page).
  void show_sound();
  void retranslate();
  // HeadsetView
  void show_message(const std::string& text) override;
  void refresh_sound() override { show_sound(); }

  CTarnHS6533Device& device() const { return device_; }

 private:
  CHeadsetPageUI(CDevicePageUI* page, CTarnHS6533Device& device, MessageSink show_message);
  void build_sound_tab(QWidget* panel);
  void build_voice_tab(QWidget* panel);
  void build_surround_tab(QWidget* panel);
  void save_custom();

  CDevicePageUI* page_;
  CTarnHS6533Device& device_;
  MessageSink show_message_;
  QWidget* eq_box_ = nullptr;
  QLabel* eq_unsupported_ = nullptr;
  std::array<QRadioButton*, 13> presets_{};
  std::array<QSlider*, kEqBandCount> bands_{};
  std::array<QLabel*, kEqBandCount> band_values_{};
  QWidget* custom_layout_ = nullptr;
  QLineEdit* custom_name_ = nullptr;
  QComboBox* custom_combo_ = nullptr;
  QWidget* mic_box_ = nullptr;
  QLabel* mic_unsupported_ = nullptr;
  QCheckBox* mic_mute_ = nullptr;
  QSlider* mic_level_ = nullptr;
  QLabel* mic_db_ = nullptr;
  QWidget* monitor_box_ = nullptr;
  QLabel* monitor_unsupported_ = nullptr;
  QCheckBox* monitor_mute_ = nullptr;
  QSlider* monitor_level_ = nullptr;
  QWidget* magic_box_ = nullptr;
  QLabel* magic_unsupported_ = nullptr;
  QCheckBox* magic_enable_ = nullptr;
  QWidget* magic_layout_ = nullptr;
  std::array<QRadioButton*, kMagicVoiceCount> voices_{};
  QLabel* surround_unsupported_ = nullptr;
  QWidget* surround_box_ = nullptr;
  QCheckBox* surround_ = nullptr;
  QLabel* chip_line_ = nullptr;
};

}  // namespace corvane
