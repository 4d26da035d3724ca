// The main window's background as the user chose it in the skin window: a
// colour or a picture painted behind the "root" control's children. With no
// choice, or one whose picture cannot be read, the layout's own background
// stays.
#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>

#include <optional>

#include "app/skin_choice.h"

class QWidget;

namespace corvane {

class SkinBackground : public QObject {
 public:
  explicit SkinBackground(QWidget* root);

  // Shows the choice. A picture that is missing or unreadable is refused
  // (false): the layout's background comes back.
  bool apply(const SkinChangedParam& choice);
  // The choice kept in `ini_path`, when there is a usable one.
  void restore(const QString& ini_path);
  // What is painted now; none while the layout's own background shows.
  const std::optional<SkinChangedParam>& shown() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show_layout_background();
  void changed();

  QWidget* root_;
  std::optional<SkinChangedParam> shown_;
  QColor colour_;
  QPixmap picture_;
  QPixmap scaled_;  // the picture at the root's size, made when painted
};

}  // namespace corvane
