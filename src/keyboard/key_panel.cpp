/*
 * Translates between an assignment code (kind, byte 1, byte 2) and the panel's controls, with no
 * widgets or device involved. show_panel_code picks the function from the code's kind and fills
 * that function's controls; read_panel_code goes the other way and starts from the current code,
 * so a control without a usable selection can leave it standing. Typed keys and picker clicks both
 * end in take_key_row, which changes only the modifier option and the key text; the code itself is
 * made by a later read_panel_code. Key names pass through the text edit as translated text, so
 * writing and reading them needs the same language.
 */
#include "keyboard/key_panel.h"

#include <optional>
#include <span>

#include "keyboard/edit_number.h"
#include "keyboard/key_code_table.h"
#include "keyboard/key_positions.h"

namespace corvane {
namespace {

// A number from an edit, clamped to lo..hi; the edit is rewritten when the
// clamp changed what it says.
int take_number(std::string& edit, int lo, int hi) {
  const int value = parse_edit_number(edit, lo, hi);
  if (value != parse_edit_number(edit)) edit = edit_text(value);
  return value;
}

// Packs two edits into one byte, delay in the high four bits and speed in the low four: delay 3
// and speed 5 give 0x35. The clamp to 15 keeps either number from spilling into the other's half.
uint8_t nibbles(std::string& delay, std::string& speed) {
  const int d = take_number(delay, 0, kMaxMoveNibble);
  const int s = take_number(speed, 0, kMaxMoveNibble);
  return static_cast<uint8_t>(d << 4 | s);
}

// An index of -1 (nothing selected) or one past the table yields `keep`, so an empty combo does
// not alter the key.
AssignmentCode table_row(std::span<const NamedCode> table, int index, AssignmentCode keep) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return keep;
  return table[static_cast<size_t>(index)].code;
}

// Compares the two bytes and ignores the kind, since the caller has already chosen the table. The
// -1 for no match doubles as the combo's "nothing selected".
int table_index(std::span<const NamedCode> table, AssignmentCode code) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].code.byte1 == code.byte1 && table[i].code.byte2 == code.byte2) return static_cast<int>(i);
  return -1;
}

// The keyboard key whose name, in the current language, the text edit holds.
std::optional<size_t> typed_row_named(const std::string& text, const Translate& translate) {
  // Walks only the typed-key rows, and the first match wins if two names translate to the same
  // text.
  for (size_t i = 0; i < kTypedKeyRows; ++i)
    if (translate(kKeyCodeTable[i].name) == text) return i;
  return std::nullopt;
}

// The keyboard-page key with this usage (byte 1 zero).
std::optional<size_t> key_row_with_usage(uint8_t usage) {
  for (size_t i = 0; i < kKeyCodeRows; ++i) {
    const AssignmentCode c = kKeyCodeTable[i].code;
    if (c.kind == assign_kind::keyboard && c.byte1 == 0 && c.byte2 == usage) return i;
  }
  return std::nullopt;
}

// Splits keyboard codes by byte 1: 0 is a plain key, 1..8 a modifier with an optional key, and
// anything higher is looked up as a shortcut. Sets `function` to match and returns the code after
// cleaning.
AssignmentCode show_keyboard_code(KeyPanelState& panel, AssignmentCode code, const Translate& translate,
                                  int& function) {
  function = kFunctionKeyboardKey;
  if (code.byte1 == 0) {
    if (const auto row = key_row_with_usage(code.byte2)) {
      panel.key_text = translate(kKeyCodeTable[*row].name);
      panel.modifier_option = 0;
      return code;
    }
    // No row has this usage, so the edit is emptied and the code returned names no key either;
    // panel and code stay in step.
    panel.modifier_option = -1;
    panel.key_text.clear();
    return {assign_kind::keyboard, 0, 0};
  }
  if (code.byte1 <= 8) {
    panel.modifier_option = 0;
    for (int option = 1; option <= 4; ++option)
      if (modifier_bit_of_option(option) == code.byte1) panel.modifier_option = option;
    // Byte 1 matched none of options 1..4, so it is dropped to agree with option 0, while the key
    // in byte 2 is kept.
    if (panel.modifier_option == 0) code.byte1 = 0;
    // Usage 0 means a modifier on its own and is not looked up; the text edit is then left empty.
    const auto row = code.byte2 != 0 ? key_row_with_usage(code.byte2) : std::nullopt;
    panel.key_text = row ? translate(kKeyCodeTable[*row].name) : std::string();
    return code;
  }
  function = kFunctionShortcut;
  panel.shortcut = table_index(kShortcutFunctions, code);
  return code;
}

}  // namespace

// Each case rebuilds the code from its own function's controls and ignores the rest. The panel is
// taken by reference because number edits may be rewritten while they are read.
AssignmentCode read_panel_code(KeyPanelState& panel, AssignmentCode current, AssignmentCode fallback,
                               const Translate& translate, size_t macro_count) {
  AssignmentCode code = current;
  switch (panel.function) {
    case kFunctionDefault:
      return fallback;
    case kFunctionMouseButton:
      return table_row(kMouseButtonFunctions, panel.mouse_button, current);
    case kFunctionMouseMove: {
      code.kind = assign_kind::mouse_move;
      code.byte1 = nibbles(panel.move_delay, panel.move_speed);
      const int count = take_number(panel.move_count, 0, kMaxMoveCount);
      // Bit 7 marks the second direction and the low seven bits hold the count, which the clamp to
      // 127 keeps out of bit 7. A count of 5 gives 0x85 for direction 1 and 0x05 for direction 0.
      if (panel.move_direction == 1) code.byte2 = static_cast<uint8_t>(count | 0x80);
      if (panel.move_direction == 0) code.byte2 = static_cast<uint8_t>(count);
      return code;
    }
    case kFunctionWheel: {
      code.kind = assign_kind::wheel;
      code.byte1 = nibbles(panel.wheel_delay, panel.wheel_speed);
      const int count = take_number(panel.wheel_count, 0, kMaxMoveCount);
      // Unlike a mouse move, the second wheel direction stores the count as a negative byte: 5
      // becomes 128 - 5 = 0x7B, and with bit 7 set 0xFB, which is -5 in two's complement.
      if (panel.wheel_direction == 1) code.byte2 = static_cast<uint8_t>((128 - count) | 0x80);
      if (panel.wheel_direction == 0) code.byte2 = static_cast<uint8_t>(count);
      return code;
    }
    case kFunctionDpi:
      return table_row(kDpiFunctions, panel.dpi, current);
    case kFunctionAutoFire: {
      const int interval = take_number(panel.fire_interval, kMinAutoFireInterval, kMaxByteValue);
      const int count = take_number(panel.fire_count, 0, kMaxByteValue);
      return {assign_kind::auto_fire, static_cast<uint8_t>(interval), static_cast<uint8_t>(count)};
    }
    case kFunctionKeyboardKey: {
      code.kind = assign_kind::keyboard;
      code.byte1 = modifier_bit_of_option(panel.modifier_option);
      // An empty edit and the word "Null" both mean no key, which leaves a code made of the
      // modifier alone.
      if (panel.key_text.empty() || panel.key_text == "Null") {
        code.byte2 = 0;
      } else if (const auto row = typed_row_named(panel.key_text, translate)) {
        if (kKeyCodeTable[*row].code.kind == assign_kind::keyboard) code.byte2 = kKeyCodeTable[*row].code.byte2;
      }
      return code;
    }
    case kFunctionMedia:
      return table_row(kMediaFunctions, panel.media, current);
    case kFunctionSystem:
      return table_row(kSystemFunctions, panel.system, current);
    case kFunctionMacro: {
      // With no macro selected, or an index beyond the existing macros, the key keeps its current
      // code.
      if (panel.macro < 0 || static_cast<size_t>(panel.macro) >= macro_count) return current;
      code.byte1 = static_cast<uint8_t>(panel.macro);
      // The cycle item takes its number from the edit; for the other items the combo index itself
      // is the value stored in byte 2.
      if (panel.macro_repeat == kMacroCycleItem) {
        code.kind = assign_kind::macro_cycle;
        code.byte2 = static_cast<uint8_t>(take_number(panel.macro_cycle, 0, kMaxByteValue));
      } else {
        code.kind = assign_kind::macro_repeat;
        code.byte2 = static_cast<uint8_t>(panel.macro_repeat < 0 ? 0 : panel.macro_repeat);
      }
      return code;
    }
    case kFunctionGunKey:
      return {assign_kind::gun_key, static_cast<uint8_t>(panel.gun_key < 0 ? 0 : panel.gun_key), 0};
    case kFunctionShortcut:
      return table_row(kShortcutFunctions, panel.shortcut, current);
    default:
      return current;
  }
}

AssignmentCode show_panel_code(KeyPanelState& panel, AssignmentCode code, AssignmentCode fallback,
                               const Translate& translate, const std::array<bool, kFunctionCount>& offered) {
  int function = kFunctionNone;
  // Tested before the kind, so a key holding its default code shows as Default even when that code
  // would fit another function. The other functions' controls are then left as they were.
  if (code == fallback) {
    function = kFunctionDefault;
  } else {
    switch (code.kind) {
      case assign_kind::none:
        function = kFunctionDefault;
        break;
      case assign_kind::mouse_button:
        function = kFunctionMouseButton;
        panel.mouse_button = table_index(kMouseButtonFunctions, code);
        break;
      case assign_kind::dpi:
        function = kFunctionDpi;
        panel.dpi = table_index(kDpiFunctions, code);
        break;
      case assign_kind::media:
        function = kFunctionMedia;
        panel.media = table_index(kMediaFunctions, code);
        break;
      case assign_kind::system:
        function = kFunctionSystem;
        panel.system = table_index(kSystemFunctions, code);
        break;
      case assign_kind::mouse_move:
      case assign_kind::wheel: {
        const bool wheel = code.kind == assign_kind::wheel;
        function = wheel ? kFunctionWheel : kFunctionMouseMove;
        const bool second_direction = (code.byte2 & 0x80) != 0;
        int count = second_direction ? (code.byte2 & 0x7F) : code.byte2;
        // Undoes the negative wheel count: 0xFB has low bits 0x7B = 123, and 128 - 123 gives 5
        // again. A mouse move's low bits already are the count.
        if (wheel && second_direction) count = 128 - count;
        (wheel ? panel.wheel_delay : panel.move_delay) = edit_text(code.byte1 >> 4);
        (wheel ? panel.wheel_speed : panel.move_speed) = edit_text(code.byte1 & 0x0F);
        (wheel ? panel.wheel_count : panel.move_count) = edit_text(count);
        (wheel ? panel.wheel_direction : panel.move_direction) = second_direction ? 1 : 0;
        break;
      }
      case assign_kind::auto_fire:
        function = kFunctionAutoFire;
        panel.fire_interval = edit_text(code.byte1);
        panel.fire_count = edit_text(code.byte2);
        break;
      case assign_kind::keyboard:
        // The only case that can change the code; the caller must go on with the returned value to
        // hold what the panel shows.
        code = show_keyboard_code(panel, code, translate, function);
        break;
      case assign_kind::macro_repeat:
        function = kFunctionMacro;
        panel.macro = code.byte1;
        // Values from the cycle item upward are no plain repeat choice, so the combo shows no
        // selection for them.
        panel.macro_repeat = code.byte2 < kMacroCycleItem ? code.byte2 : -1;
        panel.macro_cycle_visible = false;
        break;
      case assign_kind::macro_cycle:
        function = kFunctionMacro;
        panel.macro = code.byte1;
        panel.macro_repeat = kMacroCycleItem;
        panel.macro_cycle_visible = true;
        panel.macro_cycle = edit_text(code.byte2);
        break;
      case assign_kind::gun_key:
        function = kFunctionGunKey;
        panel.gun_key = code.byte1;
        break;
      case assign_kind::shortcut_b0:
        function = kFunctionShortcut;
        break;
      default:
        break;
    }
  }
  // The range test must come before the lookup, because `function` indexes `offered`. A function
  // that is not offered hides the panel body but does not alter the returned code.
  const bool shown = function >= 0 && function < kFunctionCount && offered[static_cast<size_t>(function)];
  panel.layout_visible = shown;
  panel.function = shown ? function : kFunctionNone;
  return code;
}

namespace {

// A key of rows 0..112 taken into the panel.
bool take_key_row(KeyPanelState& panel, size_t row, const Translate& translate) {
  const KeyCodeRow& key = kKeyCodeTable[row];
  // Refuses before touching the panel, so a false result means nothing changed.
  if (key.code.kind != assign_kind::keyboard) return false;
  // Row 5 gives 5 % 4 + 1 = 2, the same option as row 1. The key text stays, so a modifier can be
  // added after the key was chosen.
  if (row < kModifierRows) {
    // Rows 0..3 are the left-hand modifiers, 4..7 their right-hand twins.
    panel.modifier_option = static_cast<int>(row % 4) + 1;
    return true;
  }
  panel.key_text = translate(key.name);
  if (panel.modifier_option < 0) panel.modifier_option = 0;
  return true;
}

// The row of rows 0..112 (the rows a name in the text edit is read back
// from) with the factory code of a picker position.
std::optional<size_t> picker_row(size_t position) {
  if (position >= kPickerKeys) return std::nullopt;
  const KeyCode code = kKeyboardDefaults[position];
  if (is_no_key(code)) return std::nullopt;
  const auto row = find_key_row(code);
  // A row beyond the typed-key rows would put a name into the edit that typed_row_named cannot
  // find again, so it is not offered.
  if (!row || *row >= kTypedKeyRows || kKeyCodeTable[*row].code.kind != assign_kind::keyboard) return std::nullopt;
  return row;
}

}  // namespace

// The row is tested first, so an unknown scan code leaves the panel unchanged.
bool capture_typed_key(KeyPanelState& panel, uint8_t scan_code, bool extended, const Translate& translate) {
  const auto row = find_typed_key_row(scan_code, extended);
  return row && take_key_row(panel, *row, translate);
}

bool picker_key_pickable(size_t position) { return picker_row(position).has_value(); }

// Uses the same picker_row test as picker_key_pickable, so a position reported as pickable is also
// accepted when clicked.
bool pick_picker_key(KeyPanelState& panel, size_t position, const Translate& translate) {
  const auto row = picker_row(position);
  return row && take_key_row(panel, *row, translate);
}

}  // namespace corvane
