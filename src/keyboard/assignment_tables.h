// What a key can be given: the assignment kinds, the functions of the key
// assignment panel and the fixed code tables behind its combo boxes (the
// combo item order is the table order). Each table row carries the language
// text key that names the function on the key buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "profile/profile_records.h"

namespace corvane {

// Byte 0 of an assignment code.
namespace assign_kind {
inline constexpr uint8_t none = 0x00;
inline constexpr uint8_t mouse_button = 0x10;
inline constexpr uint8_t mouse_move = 0x11;
inline constexpr uint8_t wheel = 0x12;
inline constexpr uint8_t dpi = 0x13;
inline constexpr uint8_t auto_fire = 0x14;
inline constexpr uint8_t dpi_shift = 0x16;
inline constexpr uint8_t keyboard = 0x20;
inline constexpr uint8_t edit_command = 0x22;
inline constexpr uint8_t show_window = 0x23;
inline constexpr uint8_t media = 0x30;
inline constexpr uint8_t system = 0x40;
inline constexpr uint8_t macro_repeat = 0x70;
inline constexpr uint8_t macro_cycle = 0x71;
inline constexpr uint8_t gun_key = 0x72;
inline constexpr uint8_t special = 0xA0;  // FN, GM, the smart key
inline constexpr uint8_t shortcut_b0 = 0xB0;
inline constexpr uint8_t macro_key = 0xD0;  // M1..M5
}  // namespace assign_kind

// The panel's functions: the user data of the "keyset_function_combo" items,
// also the page index of "function_switch_tablayout".
enum KeyFunction : int {
  kFunctionNone = -1,  // the panel body is hidden
  kFunctionDefault = 0,
  kFunctionMouseButton = 1,
  kFunctionMouseMove = 2,
  kFunctionWheel = 3,
  kFunctionDpi = 4,
  kFunctionAutoFire = 5,
  kFunctionKeyboardKey = 6,
  kFunctionMedia = 7,
  kFunctionSystem = 8,
  kFunctionMacro = 9,
  kFunctionGunKey = 10,
  kFunctionShortcut = 11,
};
inline constexpr int kFunctionCount = 12;

struct NamedCode {
  AssignmentCode code;
  std::string_view name;  // language text key
};

// "keyset_mousekey_combo".
inline constexpr std::array<NamedCode, 5> kMouseButtonFunctions{{
    {{0x10, 0x01, 0x00}, "mouse_key_left"},
    {{0x10, 0x04, 0x00}, "mouse_key_middle"},
    {{0x10, 0x02, 0x00}, "mouse_key_right"},
    {{0x10, 0x10, 0x00}, "mouse_key_forward"},
    {{0x10, 0x08, 0x00}, "mouse_key_back"},
}};

// "keyset_mousedpi_combo".
inline constexpr std::array<NamedCode, 3> kDpiFunctions{{
    {{0x13, 0x01, 0x00}, "mouse_key_DPI_add"},
    {{0x13, 0x02, 0x00}, "mouse_key_DPI_sub"},
    {{0x13, 0x03, 0x00}, "mouse_key_DPI_loop"},
}};

// "keyset_system_combo": the HID system-control bits.
inline constexpr std::array<NamedCode, 3> kSystemFunctions{{
    {{0x40, 0x01, 0x00}, "system_power"},
    {{0x40, 0x02, 0x00}, "system_sleep"},
    {{0x40, 0x04, 0x00}, "system_wake_up"},
}};

// "keyset_media_combo": consumer-page usages, byte 1 the low byte.
namespace media_rows {
constexpr NamedCode usage(uint16_t u, std::string_view name) {
  return {{0x30, static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)}, name};
}
}  // namespace media_rows
inline constexpr std::array<NamedCode, 18> kMediaFunctions{{
    media_rows::usage(0x0183, "media_text"),    media_rows::usage(0x00CD, "media_play"),
    media_rows::usage(0x00B7, "media_stop"),    media_rows::usage(0x00B6, "media_prev"),
    media_rows::usage(0x00B5, "media_next"),    media_rows::usage(0x00EA, "media_vol_sub"),
    media_rows::usage(0x00E9, "media_vol_add"), media_rows::usage(0x00E2, "media_mute"),
    media_rows::usage(0x0223, "web_text"),      media_rows::usage(0x0227, "web_refresh"),
    media_rows::usage(0x0226, "wed_stop"),      media_rows::usage(0x0224, "wed_back"),
    media_rows::usage(0x0225, "wed_forward"),   media_rows::usage(0x022A, "wed_favorite"),
    media_rows::usage(0x0221, "web_search"),    media_rows::usage(0x0194, "media_mypc"),
    media_rows::usage(0x0192, "media_calc"),    media_rows::usage(0x018A, "media_mail"),
}};

// Special keys (kind 0xA0, told apart by byte 1) named outside the key code
// table: the mouse's smart key, and the keyboard's special key at position
// 17, which has no name of its own but must not be shown without one.
inline constexpr std::array<NamedCode, 2> kSpecialKeyFunctions{{
    {{0xA0, 0x02, 0x00}, "mouse_key_smart_key"},
    {{0xA0, 0x24, 0x00}, "keyboard_key_special"},
}};

// "keyset_combokey_combo": right Ctrl with a key.
inline constexpr uint8_t kShortcutModifier = 0x10;
inline constexpr std::array<NamedCode, 11> kShortcutFunctions{{
    {{0x20, 0x10, 0x12}, "custem_open"},   {{0x20, 0x10, 0x11}, "custem_new"},
    {{0x20, 0x10, 0x1D}, "custem_undo"},   {{0x20, 0x10, 0x16}, "custem_save"},
    {{0x20, 0x10, 0x06}, "custem_copy"},   {{0x20, 0x10, 0x1B}, "custem_cut"},
    {{0x20, 0x10, 0x19}, "custem_paste"},  {{0x20, 0x10, 0x09}, "custem_find"},
    {{0x20, 0x10, 0x04}, "custem_select_all"}, {{0x20, 0x10, 0x2D}, "custem_narrow"},
    {{0x20, 0x10, 0x2E}, "custem_magnify"},
}};

// Kind 0x22 with byte 1 0 names byte 2 0..8 (no panel function makes them).
inline constexpr std::array<std::string_view, 9> kEditCommandNames{
    "custem_cut", "custem_copy", "custem_paste", "custem_undo", "custem_select_all",
    "custem_find", "custem_new", "custem_save", "custem_open",
};

// The panel's modifier options "key_ComBox_check_" 1..4 stand for these bits;
// option 0 is no modifier.
inline constexpr int kModifierOptions = 5;
inline constexpr uint8_t modifier_bit_of_option(int option) {
  return option >= 1 && option <= 4 ? static_cast<uint8_t>(1u << (option - 1)) : 0;
}

// Items of "keyset_macro_over_combo": 0..3 repeat modes, 4 a cycle count.
inline constexpr int kMacroCycleItem = 4;

// Gun keys (kind 0x72): byte 1 picks one of the mouse's recoil tables.
inline constexpr int kGunKeys = 4;

// Auto-fire intervals below this are raised to it.
inline constexpr int kMinAutoFireInterval = 10;

// A keyboard's panel offers every function but DPI and the gun key.
inline constexpr std::array<bool, kFunctionCount> kKeyboardFunctions{
    true, true, true, true, false, true, true, true, true, true, false, true};

}  // namespace corvane
