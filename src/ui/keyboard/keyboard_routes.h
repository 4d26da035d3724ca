// The notifications the keyboard page handles, for the main window's
// dispatch tables: each goes to CKeyboardPageUI::of_control(control)->notify.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

struct KeyboardRoute {
  std::string_view type;
  std::string_view name;
  bool prefix;  // the name is a prefix followed by a number
};

inline constexpr std::array<KeyboardRoute, 17> kKeyboardRoutes{{
    {"click", "key_", true},
    {"click", "key_butt_keysave", false},
    {"click", "key_butt_keydefalut", false},
    {"click", "key_butt_keycancel", false},
    {"click", "key_butt_prosave", false},
    {"click", "reset_repeat_btn", false},
    {"selectchanged", "polling_rate_option_", true},
    {"selectchanged", "repeat_delay_check_", true},
    {"selectchanged", "winlockflag_option", false},
    {"selectchanged", "wflag_option", false},
    {"selectchanged", "6flag_option", false},
    {"valuechanged", "repeat_rate_slider", false},
    {"valuechanged", "key_shake_slider", false},
    {"killfocus", "key_shake_edit", false},
    {"itemselect", "keyset_function_combo", false},
    {"itemselect", "keyset_macro_over_combo", false},
    {"movevaluechanged", "key_shake_slider", false},
}};

}  // namespace corvane
