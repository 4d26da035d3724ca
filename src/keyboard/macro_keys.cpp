/*
 * Translates between typed keys, key names and the type and button pair a macro event holds, with
 * the key code table as the single source. Typed keys and names are first resolved to a table row,
 * which code_of_row turns into a pair; macro_key_label goes the other way. The split at
 * kModifierRows must match in both directions, or recorded keys would get wrong labels.
 */
#include "keyboard/macro_keys.h"

#include "keyboard/key_code_table.h"
#include "macro/macro_names.h"

namespace corvane {
namespace {

// Modifier rows come first in the table and carry their bit in byte1; later rows carry their usage
// in byte2.
MacroKeyCode code_of_row(size_t row) {
  const AssignmentCode& c = kKeyCodeTable[row].code;
  return row < kModifierRows ? MacroKeyCode{macro_type::modifier, c.byte1} : MacroKeyCode{macro_type::key, c.byte2};
}

}  // namespace

std::optional<MacroKeyCode> macro_key_for_typed_key(TypedKey key) {
  const std::optional<size_t> row = find_typed_key_row(key.scan_code, key.extended);
  if (!row) return std::nullopt;
  return code_of_row(*row);
}

// The first matching row wins. Labels without the prefix are skipped before the substr.
std::optional<MacroKeyCode> macro_key_named(std::string_view name) {
  constexpr std::string_view kPrefix = "keyboard_key_";
  for (size_t i = 0; i < kTypedKeyRows; ++i) {
    const std::string_view label = kKeyCodeTable[i].name;
    if (label.starts_with(kPrefix) && same_macro_name(label.substr(kPrefix.size()), name)) return code_of_row(i);
  }
  return std::nullopt;
}

// The type picks which rows are searched, because the same number can occur in both ranges: button
// 4 is the HID usage of the A key as type 10, but a modifier bit as type 9.
std::optional<std::string_view> macro_key_label(const MacroEvent& event) {
  if (event.type == macro_type::modifier) {
    for (size_t i = 0; i < kModifierRows; ++i)
      if (kKeyCodeTable[i].code.byte1 == event.button) return kKeyCodeTable[i].name;
  } else if (event.type == macro_type::key) {
    for (size_t i = kModifierRows; i < kTypedKeyRows; ++i)
      if (kKeyCodeTable[i].code.byte2 == event.button) return kKeyCodeTable[i].name;
  }
  return std::nullopt;
}

// An unknown key returns before the recorder is called, so `list` stays as it was.
std::optional<size_t> record_typed_key(MacroRecorder& recorder, MacroEventList& list, bool press, TypedKey key) {
  const std::optional<MacroKeyCode> code = macro_key_for_typed_key(key);
  if (!code) return std::nullopt;
  return recorder.RecordKey(list, press, code->type, code->button);
}

}  // namespace corvane
