// The rules of the key assignment panel (`CKeySetControlUI`) over a plain
// copy of its controls: an assignment code shown in the controls, the
// controls read back into a code, and a typed key taken into the panel. The
// Qt panel copies its widgets into KeyPanelState and back; keyboards and mice
// share these rules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "keyboard/assignment_tables.h"
#include "profile/profile_records.h"

namespace corvane {

// Language text key -> the text shown in the current language.
using Translate = std::function<std::string(std::string_view key)>;

// The panel's controls. Combo indexes are -1 when nothing is selected; edits
// hold the text as the user left it.
struct KeyPanelState {
  int function = kFunctionDefault;  // user data of the selected "keyset_function_combo" item
  bool layout_visible = true;       // "keyset_layout"

  int mouse_button = 0;  // "keyset_mousekey_combo"

  int move_direction = 0;   // "keyset_mouseswing_combo": 0 left, 1 right
  std::string move_delay;   // "keyset_mouseswing_delay_edit"
  std::string move_speed;   // "keyset_mouseswing_speed_edit"
  std::string move_count;   // "keyset_mouseswing_num_edit"

  int wheel_direction = 0;  // "keyset_mousewheel_combo": 0 up, 1 down
  std::string wheel_delay;  // "keyset_mousewheel_delay_edit"
  std::string wheel_speed;  // "keyset_mousewheel_speed_edit"
  std::string wheel_count;  // "keyset_mousewheel_num_edit"

  int dpi = 0;  // "keyset_mousedpi_combo"

  std::string fire_interval = "50";  // "keyset_mousefire_interval_edit"
  std::string fire_count = "2";      // "keyset_mousefire_num_edit"

  int modifier_option = -1;  // "key_ComBox_check_" 0..4
  std::string key_text;      // "keyset_keyboard_text_edit"

  int media = 0;     // "keyset_media_combo"
  int system = 0;    // "keyset_system_combo"
  int macro = -1;    // "keyset_macro_combo"
  int macro_repeat = 0;              // "keyset_macro_over_combo"
  std::string macro_cycle;           // "keyset_macro_cycle_edit"
  bool macro_cycle_visible = false;  // "keyset_macro_cycle_layout"
  int gun_key = 0;   // "keyset_gunkey_combo"
  int shortcut = 0;  // "keyset_combokey_combo"

  bool operator==(const KeyPanelState&) const = default;
};

// Field ranges of the codes the panel builds. Numbers typed beyond a field
// are clamped to it (and the edit shows the clamped value), so a large number
// never wraps into a different small one.
inline constexpr int kMaxMoveNibble = 0x0F;  // delay and speed of moves and wheel steps
inline constexpr int kMaxMoveCount = 0x7F;
inline constexpr int kMaxByteValue = 0xFF;

// Controls -> code. `current` is the code the record holds now (kept where the
// panel cannot tell), `fallback` the key's default code, `macro_count` the
// number of items of "keyset_macro_combo". Edits that were corrected (the
// auto-fire interval below 10, numbers beyond their field) are rewritten in
// `panel`.
AssignmentCode read_panel_code(KeyPanelState& panel, AssignmentCode current, AssignmentCode fallback,
                               const Translate& translate, size_t macro_count);

// Code -> controls: selects the function and fills its controls. Returns the
// code as the panel now holds it (a keyboard code naming no key, or a
// modifier byte that is no single option, is cleaned there). A function the
// panel does not offer hides the panel body and selects kFunctionNone.
AssignmentCode show_panel_code(KeyPanelState& panel, AssignmentCode code, AssignmentCode fallback,
                               const Translate& translate,
                               const std::array<bool, kFunctionCount>& offered = kKeyboardFunctions);

// A key typed on the physical keyboard while a keyboard key is being
// assigned, by its scan code and extended flag. A modifier selects the option
// of its left-hand counterpart; any other keyboard key puts its name into the
// text edit and keeps the selected option (option 0 when none). False when
// the key is none the panel takes.
bool capture_typed_key(KeyPanelState& panel, uint8_t scan_code, bool extended, const Translate& translate);

// The key picker: one button "keyboard_key_" + position for the positions of
// the keyboard's first six rows, so that keys the desktop keeps for itself
// (Super, Print) can be chosen with the mouse.
inline constexpr size_t kPickerKeys = 126;

// Whether the picker's position holds a keyboard key the panel can assign
// (special keys such as FN, GM and M1..M5, and empty positions, are not).
bool picker_key_pickable(size_t position);

// A picker button clicked: the key at that position taken as a typed key
// would be. False (panel unchanged) for a position that is not pickable.
bool pick_picker_key(KeyPanelState& panel, size_t position, const Translate& translate);

}  // namespace corvane
