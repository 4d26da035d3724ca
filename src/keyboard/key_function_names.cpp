/*
 * Turns a three-byte assignment code into key button text in two stages. function_name picks name
 * parts by the code's kind, from the fixed tables or the caller's macro names; render_name then
 * translates the parts marked for it and joins them. key_button_tip runs both stages for the
 * default and the current code, but compares the names before translation, so the language in use
 * cannot change is_default.
 */
#include "keyboard/key_function_names.h"

#include "keyboard/assignment_tables.h"
#include "keyboard/key_code_table.h"

namespace corvane {
namespace {

FunctionName named(std::string_view key) { return {NamePart{std::string(key), true}}; }

std::optional<FunctionName> row_name(std::span<const NamedCode> table, AssignmentCode code) {
  for (const NamedCode& row : table)
    if (row.code == code) return named(row.name);
  return std::nullopt;
}

std::optional<FunctionName> keyboard_name(AssignmentCode code) {
  // The kind is not compared, so {0x00, 0x00, 0x04} is named A just like {0x20, 0x00, 0x04}. Table
  // order matters for the same reason: bytes 0x01, 0x00 also occur in the power and FN rows, and
  // left Ctrl wins because it comes first.
  for (const KeyCodeRow& row : kKeyCodeTable)
    if (row.code.byte1 == code.byte1 && row.code.byte2 == code.byte2) return named(row.name);
  if (code.byte1 == 0 && code.byte2 == 0) return named(kCloseTextKey);
  if (code.kind != assign_kind::keyboard) return std::nullopt;
  // Must come before the split into modifiers and key: {0x20, 0x10, 0x06} reads as custem_copy
  // here, but would otherwise read as right Ctrl and C.
  if (auto shortcut = row_name(kShortcutFunctions, code)) return shortcut;
  // Modifiers and a key: every modifier whose bit is set, then the key.
  FunctionName parts;
  // Each modifier row holds a single bit in byte 1, so byte 1 0x03 with byte 2 0x04 gives left
  // Ctrl, left Shift, A.
  for (size_t i = 0; i < kModifierRows; ++i)
    if (code.byte1 & kKeyCodeTable[i].code.byte1) parts.push_back({std::string(kKeyCodeTable[i].name), true});
  if (code.byte2 != 0) {
    for (const KeyCodeRow& row : kKeyCodeTable) {
      if (row.code.kind == assign_kind::keyboard && row.code.byte1 == 0 && row.code.byte2 == code.byte2) {
        parts.push_back({std::string(row.name), true});
        break;
      }
    }
  }
  // Parts are empty only when byte 1 is 0 and no keyboard row has the usage in byte 2.
  if (parts.empty()) return std::nullopt;
  return parts;
}

}  // namespace

std::optional<FunctionName> function_name(AssignmentCode code, std::span<const std::string> macro_names) {
  switch (code.kind) {
    case assign_kind::none:
    case assign_kind::keyboard:
      return keyboard_name(code);
    case assign_kind::mouse_button:
      for (const NamedCode& row : kMouseButtonFunctions)
        if (row.code.byte1 == code.byte1) return named(row.name);
      return std::nullopt;
    case assign_kind::mouse_move:
      return named(code.byte2 & 0x80 ? "mouse_key_right_Swing" : "mouse_key_left_Swing");
    case assign_kind::wheel:
      return named(code.byte2 & 0x80 ? "mouse_key_down_Swing" : "mouse_key_up_Swing");
    case assign_kind::dpi:
      for (const NamedCode& row : kDpiFunctions)
        if (row.code.byte1 == code.byte1) return named(row.name);
      return std::nullopt;
    case assign_kind::auto_fire:
      return named("mouse_key_fire_key");
    case assign_kind::dpi_shift:
      return named("mouse_key_DPI_shift");
    case assign_kind::show_window:
      if (code.byte1 == 0 && code.byte2 == 0) return named("show_window");
      return std::nullopt;
    case assign_kind::edit_command:
      if (code.byte1 == 0 && code.byte2 < kEditCommandNames.size()) return named(kEditCommandNames[code.byte2]);
      return std::nullopt;
    case assign_kind::media:
      // The whole code has to match because a usage spans both bytes: 0x0183 is stored as 0x83,
      // 0x01.
      return row_name(kMediaFunctions, code);
    case assign_kind::system:
      for (const NamedCode& row : kSystemFunctions)
        if (row.code.byte1 == code.byte1) return named(row.name);
      return std::nullopt;
    case assign_kind::macro_repeat:
    case assign_kind::macro_cycle:
      // Byte 1 is an index into macro_names; one past the end of the list gives nullopt. The name
      // is the user's own text, so it is marked as not to be translated.
      if (code.byte1 < macro_names.size()) return FunctionName{NamePart{macro_names[code.byte1], false}};
      return std::nullopt;
    case assign_kind::special:
    case assign_kind::macro_key:
      if (code.kind == assign_kind::special && code.byte1 == 0) return named(kCloseTextKey);
      if (code.kind == assign_kind::special)
        for (const NamedCode& row : kSpecialKeyFunctions)
          if (row.code.byte1 == code.byte1) return named(row.name);
      // Reaches FN, GM and M1..M5, whose names live in the key code table.
      if (const auto row = find_key_row(code)) return named(kKeyCodeTable[*row].name);
      return std::nullopt;
    case assign_kind::gun_key:
      // A gun key names the recoil table it plays; "off" would hide that
      // the button does something.
      if (code.byte1 < kGunKeys && code.byte2 == 0) return named("keyset_gunkey_item_" + std::to_string(code.byte1));
      return FunctionName{NamePart{std::string(kOffText), false}};
    // These kinds give nullopt, which leaves the old tooltip text in place, while a kind not
    // listed at all shows kOffText.
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case assign_kind::shortcut_b0:
    case 0xC0:
      return std::nullopt;
    default:
      return FunctionName{NamePart{std::string(kOffText), false}};
  }
}

std::string render_name(const FunctionName& name, const Translate& translate) {
  std::string out;
  for (const NamePart& part : name) {
    if (!out.empty()) out += '+';
    out += part.translate ? translate(part.text) : part.text;
  }
  return out;
}

KeyButtonTip key_button_tip(AssignmentCode current, AssignmentCode default_code,
                            std::span<const std::string> macro_names, const Translate& translate) {
  KeyButtonTip tip;
  const auto default_name = function_name(default_code, macro_names);
  tip.title = default_name ? render_name(*default_name, translate) : translate(kUnnamedKeyTextKey);
  const auto current_name = function_name(current, macro_names);
  if (current_name) tip.text = translate(kKeySetTextKey) + render_name(*current_name, translate);
  // Different codes still count as the default when their names agree, for example kinds 0x00 and
  // 0x20 with the same key bytes. Two codes without names match only if the codes are equal.
  tip.is_default = current == default_code || (default_name && current_name && *default_name == *current_name);
  return tip;
}

}  // namespace corvane
