// The keys a macro can hold: rows 0..112 of the key code table, the eight
// modifiers as event type 9 with their bit and every other key as type 10
// with its HID usage. Recording finds a typed key here by its scan code; the
// editor and corvane-ctl find a key's label and name.
#pragma once

#include <optional>
#include <string_view>

#include "keyboard/scan_codes.h"
#include "macro/macro_event.h"
#include "macro/macro_recorder.h"

namespace corvane {

struct MacroKeyCode {
  uint8_t type = 0;
  uint8_t button = 0;
  bool operator==(const MacroKeyCode&) const = default;
};

std::optional<MacroKeyCode> macro_key_for_typed_key(TypedKey key);
// The code of the row whose label key is "keyboard_key_" + `name`, ignoring
// the case of ASCII letters.
std::optional<MacroKeyCode> macro_key_named(std::string_view name);
// The label key of a type 9 or 10 event's key; nullopt when no row has it.
std::optional<std::string_view> macro_key_label(const MacroEvent& event);

// The grab's entry point for keys during a recording: a key no row knows
// gives no event.
std::optional<size_t> record_typed_key(MacroRecorder& recorder, MacroEventList& list, bool press, TypedKey key);

}  // namespace corvane
