// The key assignment panel (`CKeySetControlUI`): the function combo box, one
// page of controls per function, and the default, cancel, save and apply
// buttons. It holds the selected key's record; the rules that turn a code
// into controls and back are the core's (keyboard/key_panel.h), applied to a
// plain copy of the controls.
//
// While "keyset_keyboard_text_edit" has the focus the panel holds the
// keyboard: a typed key goes into the panel and to no other place (the lock
// keys still toggle).
#pragma once

#include <QWidget>

#include <array>
#include <string_view>
#include <string>
#include <vector>

#include "keyboard/key_panel.h"
#include "profile/profile_records.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace corvane {
class CKeyPickerUI;
}

namespace corvane {

class CKeySetControlUI : public QWidget {
  Q_OBJECT
 public:
  explicit CKeySetControlUI(const std::array<bool, kFunctionCount>& offered = kKeyboardFunctions,
                            QWidget* parent = nullptr);

  // The selected key's record; its code is shown.
  void load(const KeyAssignRecord& record, const QString& key_name);
  const KeyAssignRecord& record() const { return record_; }
  bool has_key() const { return has_key_; }
  // "key_butt_keydefalut": the default code shown (not stored).
  void show_default();
  // "key_butt_keycancel": the record's code shown again.
  void show_current();
  // Controls -> code; the record's code becomes it (edits corrected in place).
  AssignmentCode read_code();

  // Save and cancel act on a change in the panel; they also come on when the
  // user changes a control of the panel. Apply is lit only while saved keys
  // wait to be written (set_unapplied).
  void set_change_buttons_enabled(bool on);
  void set_unapplied(bool waiting);
  bool unapplied() const { return unapplied_; }
  // What a save did: `changed` when the key took another function than it
  // had; `waiting` when saved keys now wait for Apply. The panel says so.
  void saved(bool changed, bool waiting);
  // An apply ended: `written` when the device took the saved keys.
  void applied(bool written);
  // The line under the buttons (empty before any save or apply).
  QString status_text() const;
  // The default function's line names the device ("...when the mouse was new").
  void set_default_hint(std::string_view key);
  // After a reset to the default profile: the auto-fire edits get "50" and
  // "2", the panel body is hidden and the change buttons are disabled.
  void reset_after_profile_reset();
  // "keyset_function_combo" chose another function: its page is shown.
  void function_chosen();
  // "keyset_macro_over_combo": the cycle count shows for the cycle item.
  void repeat_mode_chosen();
  // The macro names of "keyset_macro_combo".
  void set_macro_names(const std::vector<std::string>& names);
  // A key typed on the keyboard, by its evdev code; false when none the panel takes.
  bool take_typed_key(int evdev_code);
  // A button "keyboard_key_" + position of the key picker was clicked.
  bool take_picked_key(int position);

  void retranslate();

  // The controls' state as the core's rules see it, and back.
  KeyPanelState state() const;
  void set_state(const KeyPanelState& state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* build_page(int function);
  void show_code(AssignmentCode code);
  void key_taken();
  void show_key_label(const QString& key_name);

  std::array<bool, kFunctionCount> offered_;
  KeyAssignRecord record_;
  bool has_key_ = false;
  size_t macro_count_ = 0;

  QWidget* body_ = nullptr;  // "keyset_layout"
  QLabel* key_label_ = nullptr;
  QComboBox* function_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QComboBox* mouse_button_ = nullptr;
  QComboBox* move_direction_ = nullptr;
  QLineEdit* move_delay_ = nullptr;
  QLineEdit* move_speed_ = nullptr;
  QLineEdit* move_count_ = nullptr;
  QComboBox* wheel_direction_ = nullptr;
  QLineEdit* wheel_delay_ = nullptr;
  QLineEdit* wheel_speed_ = nullptr;
  QLineEdit* wheel_count_ = nullptr;
  QComboBox* dpi_ = nullptr;
  QLineEdit* fire_interval_ = nullptr;
  QLineEdit* fire_count_ = nullptr;
  std::array<QRadioButton*, kModifierOptions> modifiers_{};
  QButtonGroup* modifier_group_ = nullptr;
  QLineEdit* key_text_ = nullptr;
  CKeyPickerUI* picker_ = nullptr;
  QComboBox* media_ = nullptr;
  QComboBox* system_ = nullptr;
  QComboBox* macro_ = nullptr;
  QComboBox* macro_over_ = nullptr;
  QWidget* macro_cycle_layout_ = nullptr;
  QLineEdit* macro_cycle_ = nullptr;
  QComboBox* gun_key_ = nullptr;
  QComboBox* shortcut_ = nullptr;
  QPushButton* default_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* apply_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* default_hint_ = nullptr;
  bool unapplied_ = false;
  bool capturing_ = false;
};

}  // namespace corvane
