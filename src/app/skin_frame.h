// The skin window (layout "skin.xml", opened by "skinbtn"): the user picks the
// main window's background — a stock picture ("skin_image_" + n), the default
// ("skin_reset"), a picture file ("skin_image_btn"; "skin_Custom" takes the
// last one again) or a colour ("skin_color_btn"; "skin_color" takes the shown
// colour again). A choice goes to the main window, and once it is shown
// there it is kept in "main.ini".
#pragma once

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

#include "app/notifications.h"
#include "app/skin_choice.h"

class QAbstractButton;
class QLabel;

namespace corvane {

// The stock pictures, in the order of their buttons (n = 0, 1, ...).
inline constexpr std::array<const char*, 4> kStockSkinImages = {
    "common/skin/skin_1.png", "common/skin/skin_2.png", "common/skin/skin_3.png", "common/skin/skin_4.png"};

class CSkinFrame : public QDialog {
  Q_OBJECT
 public:
  // Shows a choice; true when it could be shown (the main window's background).
  using Receiver = std::function<bool(const SkinChangedParam&)>;

  CSkinFrame(Receiver receiver, QWidget* parent = nullptr);

  // False when the layout cannot be built.
  bool build();
  // What the main window shows now (none: the layout's own background).
  void init(const std::optional<SkinChangedParam>& current);

  // The dialogs; tests replace them. An empty path or no colour is a cancel.
  std::function<QString()> choose_image_file;
  std::function<std::optional<QColor>(QColor initial)> choose_colour;

 private:
  void choose(const SkinChangedParam& choice);
  void show_colour();
  void show_custom();

  Receiver receiver_;
  EventDispatch dispatch_;
  QLabel* status_ = nullptr;
  QAbstractButton* colour_button_ = nullptr;
  QAbstractButton* custom_button_ = nullptr;
  quint32 colour_ = 0xFF15171C;
  QString custom_file_;
};

}  // namespace corvane
