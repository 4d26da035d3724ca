// The keyboard drawn as its key buttons "key_" + position, each where the
// keyboard's layout file puts it and as wide as the real key. Each button
// shows its key's name, tells the default key and the current function in
// its tooltip, and is marked while the key does something else than its
// default.
#pragma once

#include <QWidget>

#include <array>
#include <span>
#include <string>

#include "keyboard/key_layout.h"
#include "keyboard/key_positions.h"
#include "profile/profile_records.h"

class QPushButton;

namespace corvane {

inline constexpr int kKeyGridButtons = static_cast<int>(kLaidOutPositions);  // positions 0..125

class CKeyGridUI : public QWidget {
  Q_OBJECT
 public:
  // The keys in the shipped layout, or in `layout`.
  explicit CKeyGridUI(QWidget* parent = nullptr);
  CKeyGridUI(const KeyboardLayout& layout, QWidget* parent = nullptr);

  // Names, tooltips and marks from the key list (one record per position).
  void show_keys(std::span<const KeyAssignRecord> keys, std::span<const std::string> macro_names);
  // The selected key's button is shown checked; -1 for none.
  void set_selected(int position);
  QPushButton* button(int position) const;
  // Where the key of `position` is drawn; empty for a position without a key.
  QRect key_rect(int position) const;

 private:
  std::array<QPushButton*, kKeyGridButtons> buttons_{};
};

}  // namespace corvane
