// The catalogue of keyboard and special keys (142 rows): each row's Windows
// virtual-key code, its assignment code and its name's language text key.
// Rows 0..112 (the modifiers and the keyboard-page keys) also carry the PC
// scan code set 1 make code and the extended-key flag as a low-level keyboard
// hook reports them; key capture and macro recording find a typed key by
// these two.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "profile/profile_records.h"

namespace corvane {

struct KeyCodeRow {
  uint16_t virtual_key = 0;  // 0xFF where Windows has none
  AssignmentCode code;
  std::string_view name;  // language text key
  uint8_t scan_code = 0;  // rows 0..112 only
  bool extended = false;
};

inline constexpr size_t kKeyCodeRows = 142;
// Rows 0..112 carry scan codes; they are the keys a user can type.
inline constexpr size_t kTypedKeyRows = 113;
inline constexpr size_t kModifierRows = 8;
// A 143rd name without a table row.
inline constexpr std::string_view kKeyNameColour = "keyboard_key_COLOR";

namespace key_rows {
constexpr KeyCodeRow mod(uint16_t vk, uint8_t bit, std::string_view name, uint8_t scan, bool ext) {
  return {vk, {0x20, bit, 0x00}, name, scan, ext};
}
constexpr KeyCodeRow key(uint16_t vk, uint8_t usage, std::string_view name, uint8_t scan, bool ext = false) {
  return {vk, {0x20, 0x00, usage}, name, scan, ext};
}
constexpr KeyCodeRow media(uint16_t vk, uint16_t usage, std::string_view name) {
  return {vk, {0x30, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)}, name, 0, false};
}
constexpr KeyCodeRow other(uint8_t kind, uint8_t byte1, uint8_t byte2, std::string_view name, uint16_t vk = 0xFF) {
  return {vk, {kind, byte1, byte2}, name, 0, false};
}
}  // namespace key_rows

// clang-format off
inline constexpr std::array<KeyCodeRow, kKeyCodeRows> kKeyCodeTable = [] {
  using namespace key_rows;
  constexpr bool E = true;  // sent with the E0 prefix (and RShift, Num Lock as the hook reports them)
  return std::array<KeyCodeRow, kKeyCodeRows>{{
      // 0..7: modifiers in the order of their bits
      mod(0xA2, 0x01, "keyboard_key_LCtrl", 0x1D, false), mod(0xA0, 0x02, "keyboard_key_LShift", 0x2A, false),
      mod(0xA4, 0x04, "keyboard_key_LAlt", 0x38, false), mod(0x5B, 0x08, "keyboard_key_LWin", 0x5B, E),
      mod(0xA3, 0x10, "keyboard_key_RCtrl", 0x1D, E), mod(0xA1, 0x20, "keyboard_key_RShift", 0x36, E),
      mod(0xA5, 0x40, "keyboard_key_RAlt", 0x38, E), mod(0x5C, 0x80, "keyboard_key_RWin", 0x5C, E),
      // 8..33: letters
      key(0x41, 0x04, "keyboard_key_A", 0x1E), key(0x42, 0x05, "keyboard_key_B", 0x30),
      key(0x43, 0x06, "keyboard_key_C", 0x2E), key(0x44, 0x07, "keyboard_key_D", 0x20),
      key(0x45, 0x08, "keyboard_key_E", 0x12), key(0x46, 0x09, "keyboard_key_F", 0x21),
      key(0x47, 0x0A, "keyboard_key_G", 0x22), key(0x48, 0x0B, "keyboard_key_H", 0x23),
      key(0x49, 0x0C, "keyboard_key_I", 0x17), key(0x4A, 0x0D, "keyboard_key_J", 0x24),
      key(0x4B, 0x0E, "keyboard_key_K", 0x25), key(0x4C, 0x0F, "keyboard_key_L", 0x26),
      key(0x4D, 0x10, "keyboard_key_M", 0x32), key(0x4E, 0x11, "keyboard_key_N", 0x31),
      key(0x4F, 0x12, "keyboard_key_O", 0x18), key(0x50, 0x13, "keyboard_key_P", 0x19),
      key(0x51, 0x14, "keyboard_key_Q", 0x10), key(0x52, 0x15, "keyboard_key_R", 0x13),
      key(0x53, 0x16, "keyboard_key_S", 0x1F), key(0x54, 0x17, "keyboard_key_T", 0x14),
      key(0x55, 0x18, "keyboard_key_U", 0x16), key(0x56, 0x19, "keyboard_key_V", 0x2F),
      key(0x57, 0x1A, "keyboard_key_W", 0x11), key(0x58, 0x1B, "keyboard_key_X", 0x2D),
      key(0x59, 0x1C, "keyboard_key_Y", 0x15), key(0x5A, 0x1D, "keyboard_key_Z", 0x2C),
      // 34..43: digits 1..9, 0
      key(0x31, 0x1E, "keyboard_key_1", 0x02), key(0x32, 0x1F, "keyboard_key_2", 0x03),
      key(0x33, 0x20, "keyboard_key_3", 0x04), key(0x34, 0x21, "keyboard_key_4", 0x05),
      key(0x35, 0x22, "keyboard_key_5", 0x06), key(0x36, 0x23, "keyboard_key_6", 0x07),
      key(0x37, 0x24, "keyboard_key_7", 0x08), key(0x38, 0x25, "keyboard_key_8", 0x09),
      key(0x39, 0x26, "keyboard_key_9", 0x0A), key(0x30, 0x27, "keyboard_key_0", 0x0B),
      // 44..48
      key(0x0D, 0x28, "keyboard_key_Enter", 0x1C), key(0x1B, 0x29, "keyboard_key_Esc", 0x01),
      key(0x08, 0x2A, "keyboard_key_BackSpace", 0x0E), key(0x09, 0x2B, "keyboard_key_Tab", 0x0F),
      key(0x20, 0x2C, "keyboard_key_Space", 0x39),
      // 49..59: punctuation
      key(0xBD, 0x2D, "keyboard_key_-", 0x0C), key(0xBB, 0x2E, "keyboard_key_=", 0x0D),
      key(0xDB, 0x2F, "keyboard_key_[", 0x1A), key(0xDD, 0x30, "keyboard_key_]", 0x1B),
      key(0xDC, 0x31, "keyboard_key_xiegang", 0x2B), key(0xBA, 0x33, "keyboard_key_;", 0x27),
      key(0xDE, 0x34, "keyboard_key_'", 0x28), key(0xC0, 0x35, "keyboard_key_`", 0x29),
      key(0xBC, 0x36, "keyboard_key_<", 0x33), key(0xBE, 0x37, "keyboard_key_.", 0x34),
      key(0xBF, 0x38, "keyboard_key_/", 0x35),
      // 60: Caps Lock; 61..72: F1..F12
      key(0x14, 0x39, "keyboard_key_Caplk", 0x3A),
      key(0x70, 0x3A, "keyboard_key_F1", 0x3B), key(0x71, 0x3B, "keyboard_key_F2", 0x3C),
      key(0x72, 0x3C, "keyboard_key_F3", 0x3D), key(0x73, 0x3D, "keyboard_key_F4", 0x3E),
      key(0x74, 0x3E, "keyboard_key_F5", 0x3F), key(0x75, 0x3F, "keyboard_key_F6", 0x40),
      key(0x76, 0x40, "keyboard_key_F7", 0x41), key(0x77, 0x41, "keyboard_key_F8", 0x42),
      key(0x78, 0x42, "keyboard_key_F9", 0x43), key(0x79, 0x43, "keyboard_key_F10", 0x44),
      key(0x7A, 0x44, "keyboard_key_F11", 0x57), key(0x7B, 0x45, "keyboard_key_F12", 0x58),
      // 73..85: the navigation block
      key(0x2C, 0x46, "keyboard_key_Print Scr", 0x37, E), key(0x91, 0x47, "keyboard_key_Scroll Lock", 0x46),
      key(0x13, 0x48, "keyboard_key_Pause", 0x45), key(0x2D, 0x49, "keyboard_key_Insert", 0x52, E),
      key(0x24, 0x4A, "keyboard_key_Home", 0x47, E), key(0x21, 0x4B, "keyboard_key_Page Up", 0x49, E),
      key(0x2E, 0x4C, "keyboard_key_Delete", 0x53, E), key(0x23, 0x4D, "keyboard_key_End", 0x4F, E),
      key(0x22, 0x4E, "keyboard_key_Page Down", 0x51, E), key(0x27, 0x4F, "keyboard_key_Right", 0x4D, E),
      key(0x25, 0x50, "keyboard_key_Left", 0x4B, E), key(0x28, 0x51, "keyboard_key_Down", 0x50, E),
      key(0x26, 0x52, "keyboard_key_Up", 0x48, E),
      // 86..102: the keypad
      key(0x90, 0x53, "keyboard_key_Num Lock", 0x45, E), key(0x6F, 0x54, "keyboard_key_Num /", 0x35, E),
      key(0x6A, 0x55, "keyboard_key_Num *", 0x37), key(0x6D, 0x56, "keyboard_key_Num -", 0x4A),
      key(0x6B, 0x57, "keyboard_key_Num +", 0x4E), key(0x101, 0x58, "keyboard_key_Num Enter", 0x1C, E),
      key(0x61, 0x59, "keyboard_key_Num 1", 0x4F), key(0x62, 0x5A, "keyboard_key_Num 2", 0x50),
      key(0x63, 0x5B, "keyboard_key_Num 3", 0x51), key(0x64, 0x5C, "keyboard_key_Num 4", 0x4B),
      key(0x65, 0x5D, "keyboard_key_Num 5", 0x4C), key(0x66, 0x5E, "keyboard_key_Num 6", 0x4D),
      key(0x67, 0x5F, "keyboard_key_Num 7", 0x47), key(0x68, 0x60, "keyboard_key_Num 8", 0x48),
      key(0x69, 0x61, "keyboard_key_Num 9", 0x49), key(0x60, 0x62, "keyboard_key_Num 0", 0x52),
      key(0x6E, 0x63, "keyboard_key_Decimal", 0x53),
      // 103: App; 104..112: international keys
      key(0x5D, 0x65, "keyboard_key_App", 0x5D, E),
      key(0xE2, 0x64, "keyboard_key_K45", 0x56), key(0xC1, 0x87, "keyboard_key_K56", 0x73),
      key(0xFF, 0x89, "keyboard_key_K14", 0x7D), key(0xC2, 0x85, "keyboard_key_K107", 0x7E),
      key(0xEB, 0x8B, "keyboard_key_K131", 0x7B), key(0xFF, 0x8A, "keyboard_key_K132", 0x79),
      key(0xFF, 0x88, "keyboard_key_K133", 0x70), key(0xE9, 0x91, "keyboard_key_K150", 0x71),
      key(0xFF, 0x90, "keyboard_key_K151", 0x72),
      // 113: the ISO key beside Enter, which no hook reports apart
      other(0x20, 0x00, 0x32, "keyboard_key_K42"),
      // 114..131: media keys, consumer-page usages
      media(0xB7, 0x0192, "keyboard_key_Launch App2"), media(0xAC, 0x0223, "keyboard_key_Browaer Home"),
      media(0xB3, 0x00CD, "keyboard_key_Media Play Pause"), media(0xAA, 0x0221, "keyboard_key_Browser Search"),
      media(0xB4, 0x018A, "keyboard_key_Launch Mail"), media(0xAF, 0x00E9, "keyboard_key_Volume Up"),
      media(0xAD, 0x00E2, "keyboard_key_Volume Mute"), media(0xB2, 0x00B7, "keyboard_key_Media Stop"),
      media(0xAE, 0x00EA, "keyboard_key_Volume Down"), media(0xAB, 0x022A, "keyboard_key_Browser Favorites"),
      media(0xA7, 0x0225, "keyboard_key_Browser ForWard"), media(0xA6, 0x0224, "keyboard_key_Browser Back"),
      media(0xB1, 0x00B6, "keyboard_key_Media Prev Track"), media(0xB0, 0x00B5, "keyboard_key_Media Next Track"),
      media(0xB6, 0x0194, "keyboard_key_Computer"), media(0xA8, 0x0227, "keyboard_key_Browser Refresh"),
      media(0xA9, 0x0226, "wed_stop"), media(0xB5, 0x0183, "keyboard_key_Launch Media Select"),
      // 132..134: system control
      other(0x40, 0x01, 0x00, "keyboard_key_Power"), other(0x40, 0x02, 0x00, "keyboard_key_Sleep", 0x5F),
      other(0x40, 0x04, 0x00, "keyboard_key_Wakeup"),
      // 135..139: the macro keys M1..M5; 140, 141: FN and GM
      other(0xD0, 0xA2, 0x01, "keyboard_key_M1"), other(0xD0, 0xA2, 0x02, "keyboard_key_M2"),
      other(0xD0, 0xA2, 0x03, "keyboard_key_M3"), other(0xD0, 0xA2, 0x04, "keyboard_key_M4"),
      other(0xD0, 0xA2, 0x05, "keyboard_key_M5"),
      other(0xA0, 0x01, 0x00, "keyboard_key_FN"), other(0xA0, 0x1B, 0x00, "keyboard_key_GM"),
  }};
}();
// clang-format on

// The first row with this code; nullopt when none has it.
constexpr std::optional<size_t> find_key_row(AssignmentCode code) {
  for (size_t i = 0; i < kKeyCodeRows; ++i)
    if (kKeyCodeTable[i].code == code) return i;
  return std::nullopt;
}

// The first of rows 0..112 with this scan code and extended flag.
constexpr std::optional<size_t> find_typed_key_row(uint8_t scan_code, bool extended) {
  for (size_t i = 0; i < kTypedKeyRows; ++i)
    if (kKeyCodeTable[i].scan_code == scan_code && kKeyCodeTable[i].extended == extended) return i;
  return std::nullopt;
}

}  // namespace corvane
