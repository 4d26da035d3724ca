// The music controls of the keyboard's lighting panel (mode 21): the style,
// which colour is edited (background or foreground), the colour wheel for
// the foreground, the colour edits, palette, swatches and colour button.
// Every change goes to the keyboard's music record in its profile, the file
// and the running effect; the device's settings block does not hold them.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "profile/profile_records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvane {

class CColorPalletUI;
class LitDevice;

class CMusicControlsUI : public QWidget {
  Q_OBJECT
 public:
  using ColourChooser = std::function<std::optional<QColor>(const QColor&)>;

  CMusicControlsUI(LitDevice& device, QWidget* parent = nullptr);

  void set_colour_chooser(ColourChooser chooser) { chooser_ = std::move(chooser); }
  // Shows a record: style, edited colour, wheel check.
  void set_record(const AudioLightInfoRecord& record);
  const AudioLightInfoRecord& record() const { return record_; }
  void retranslate();

 Q_SIGNALS:
  // "music_setting_btn" was clicked.
  void styleWindowRequested();

 private:
  void build();
  void show_record();
  void store(const AudioLightInfoRecord& record);
  void on_colour(const QColor& colour);
  void on_edits();
  void fill_styles();

  LitDevice& device_;
  ColourChooser chooser_;
  AudioLightInfoRecord record_;
  QComboBox* style_ = nullptr;
  QRadioButton* background_ = nullptr;
  QRadioButton* foreground_ = nullptr;
  QCheckBox* wheel_ = nullptr;
  QWidget* colour_layout_ = nullptr;
  QWidget* palette_layout_ = nullptr;
  QLineEdit* edits_[3] = {};
  CColorPalletUI* palette_ = nullptr;
  QPushButton* colour_button_ = nullptr;
};

}  // namespace corvane
