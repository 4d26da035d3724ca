// The colour picker window: a free colour field ("Pallet"), red, green and
// blue fields, twenty preset colours and twenty slots the user fills, which
// persist with the preset chosen last in the user's saved colours file.
// Every caller wants one plain colour, so the multicolour option is off.
#pragma once

#include <QColor>
#include <QDialog>

#include <array>
#include <filesystem>
#include <optional>

#include "lighting/colour_options.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QLineEdit;
class QPushButton;

namespace corvane {

class CColorSelectWnd : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 572;

  // Reads the saved colours (the user's file, else the shipped copy) and
  // shows `current`.
  CColorSelectWnd(const QColor& current, std::filesystem::path user_file, std::filesystem::path shipped_file,
                  QWidget* parent = nullptr);

  // The colour confirming returns: the swatch's.
  QColor colour() const { return colour_; }
  const lighting::ColourOptions& options() const { return options_; }

 private:
  void build();
  void show_colour(QColor c);
  void show_fields(const QColor& c);
  void select_in_palette(const QColor& c);
  void show_swatch(const QColor& c);
  void show_slot(int index);
  void follow_up();
  void preset_chosen(int index);
  void slot_chosen(int index);
  void palette_changed(const QColor& c);
  void fields_left();

  std::filesystem::path user_file_;
  QColor colour_;
  lighting::ColourOptions options_;
  QPushButton* swatch_ = nullptr;
  QColorDialog* palette_ = nullptr;
  std::array<QLineEdit*, 3> fields_{};
  QCheckBox* multicolour_ = nullptr;
  QButtonGroup* presets_ = nullptr;
  QButtonGroup* slots_ = nullptr;
};

// Opens the picker over `parent` and waits for the user: the chosen colour,
// or nullopt when the window was closed or a picker is already open.
std::optional<QColor> PickColour(QWidget* parent, const QColor& current);

}  // namespace corvane
