// The mouse actions a macro can hold: the five buttons pressed and released
// and the four pointer moves, with their "Button" value, the type byte as the
// device knows it (event type, press bit) and their label's language key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "macro/macro_event.h"

namespace corvane {

struct MacroMouseRow {
  uint8_t button = 0;
  uint8_t type_byte = 0;
  std::string_view label;
  constexpr bool down() const { return (type_byte & kMacroPressBit) != 0; }
  constexpr uint8_t type() const { return type_byte & kMacroTypeMask; }
};

// Rows 0..9 are the buttons (forward before back); 10..13 the moves left,
// right, up, down; 14 the wheel, which no operation produces.
inline constexpr std::array<MacroMouseRow, 15> kMacroMouseTable{{
    {1, 0x81, "mouse_key_left"},
    {1, 0x01, "mouse_key_left"},
    {2, 0x81, "mouse_key_right"},
    {2, 0x01, "mouse_key_right"},
    {4, 0x81, "mouse_key_middle"},
    {4, 0x01, "mouse_key_middle"},
    {16, 0x81, "mouse_key_forward"},
    {16, 0x01, "mouse_key_forward"},
    {8, 0x81, "mouse_key_back"},
    {8, 0x01, "mouse_key_back"},
    {0, 0x84, "mouse_move_to_left_text"},
    {0, 0x04, "mouse_move_to_right_text"},
    {0, 0x85, "mouse_move_to_up_text"},
    {0, 0x05, "mouse_move_to_down_text"},
    {0, 0x00, "mouse_cursor_text"},
}};
inline constexpr size_t kMacroMouseButtonRows = 10;
inline constexpr size_t kMacroMouseMoveRow = 10;

enum class MoveDirection : uint8_t { left, right, up, down };

// The event of a mouse button (its "Button" bit) pressed or released.
constexpr MacroEvent mouse_button_event(uint8_t button, bool down, uint16_t delay = 0) {
  return {down, button, macro_type::mouse_button, delay};
}

// A pointer move; only the low 8 bits of the distance count.
constexpr MacroEvent move_event(MoveDirection direction, int distance, uint16_t delay = 0) {
  const MacroMouseRow& row = kMacroMouseTable[kMacroMouseMoveRow + static_cast<size_t>(direction)];
  return {row.down(), static_cast<uint8_t>(distance), row.type(), delay};
}

// The label of a mouse event's action: buttons by their bit (rows 0..9),
// moves by type and direction (rows 10..13); nullopt for anything else.
constexpr std::optional<std::string_view> mouse_event_label(const MacroEvent& e) {
  if (e.type == macro_type::mouse_button) {
    for (size_t i = 0; i < kMacroMouseButtonRows; ++i)
      if (kMacroMouseTable[i].button == e.button) return kMacroMouseTable[i].label;
  } else if (e.type == macro_type::move_x || e.type == macro_type::move_y) {
    const uint8_t type_byte = static_cast<uint8_t>(e.type | (e.down ? kMacroPressBit : 0));
    for (size_t i = kMacroMouseMoveRow; i < kMacroMouseMoveRow + 4; ++i)
      if (kMacroMouseTable[i].type_byte == type_byte) return kMacroMouseTable[i].label;
  }
  return std::nullopt;
}

}  // namespace corvane
