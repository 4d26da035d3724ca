// One event of a macro: a key, modifier or mouse button pressed or released,
// or a pointer move, followed by a delay. Macro files, recoil files and the
// device image all carry this record; this is where it is read and written.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace corvane {

namespace macro_type {
inline constexpr uint8_t mouse_button = 1;
inline constexpr uint8_t move_x = 4;  // press = to the left, release = to the right
inline constexpr uint8_t move_y = 5;  // press = up, release = down
inline constexpr uint8_t modifier = 9;
inline constexpr uint8_t key = 10;
}  // namespace macro_type

inline constexpr size_t kMaxMacros = 50;
inline constexpr size_t kMaxMacroEvents = 250;
inline constexpr uint32_t kMaxMacroDelay = 65535;
// On the device the type byte's top bit says "pressed", so types stay below it.
inline constexpr uint8_t kMacroTypeMask = 0x7F;
inline constexpr uint8_t kMacroPressBit = 0x80;

struct MacroEvent {
  bool down = false;
  uint8_t button = 0;  // button bit, modifier bit, HID usage or move distance
  uint8_t type = 0;    // 0..127
  uint16_t delay = 0;  // ms after this event
  friend bool operator==(const MacroEvent&, const MacroEvent&) = default;
};

// The decimal conversion every reader of "Delay" uses: leading blanks, an
// optional sign, then digits up to the first other character; clamped to
// 0..65535 (nothing readable is 0).
uint16_t parse_macro_delay(std::string_view text);

// One element of "Events". Whatever a file holds reads as a valid event:
// "Action" other than "down" is a release, "Button" keeps its low 8 bits,
// "Type" is masked to 7 bits, "Delay" (text or number) is clamped.
MacroEvent read_macro_event(const Json::Value& element);

// At most `limit` events of an "Events" array (not an array: none).
std::vector<MacroEvent> read_macro_events(const Json::Value& events, size_t limit = kMaxMacroEvents);

// The element as the editor writes it: "Delay" as a decimal string, or as a
// number where a file keeps numbers (recoil files, a first recorded event).
Json::Value macro_event_json(const MacroEvent& event, bool delay_as_text = true);

}  // namespace corvane
