// The key picker of the key panel: the keyboard's first six rows as small
// buttons "keyboard_key_" + position. A click chooses that key for the
// keyboard-key function without typing it, so keys the desktop keeps for
// itself (Super, Print) can be assigned too.
#pragma once

#include <QWidget>

#include <array>

#include "keyboard/key_panel.h"

class QButtonGroup;
class QPushButton;

namespace corvane {

class CKeyPickerUI : public QWidget {
  Q_OBJECT
 public:
  explicit CKeyPickerUI(QWidget* parent = nullptr);

  // No button is shown chosen.
  void clear_choice();
  // The names in the current language.
  void retranslate();
  QPushButton* button(int position) const;

 Q_SIGNALS:
  void picked(int position);

 private:
  std::array<QPushButton*, kPickerKeys> buttons_{};
  QButtonGroup* group_ = nullptr;
};

}  // namespace corvane
