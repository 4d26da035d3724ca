// The notifications the headset page handles, for the main window's dispatch
// tables: each goes to CHeadsetPageUI::of_control(control)->notify.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

struct HeadsetRoute {
  std::string_view type;
  std::string_view name;
  bool prefix;  // the name is a prefix followed by a number
};

inline constexpr std::array<HeadsetRoute, 12> kHeadsetRoutes{{
    {"selectchanged", "6533_eq_option_", true},
    {"valuechanged", "6533_eq_hz_slider_", true},
    {"itemselect", "custom_eq_name_combo", false},
    {"click", "hs_EQ_btn_save", false},
    {"click", "hs_EQ_btn_delete", false},
    {"click", "6533_MicIn_option", false},
    {"valuechanged", "6533_MicIn_slider", false},
    {"click", "6533_MicMoniter_option", false},
    {"valuechanged", "6533_MicMoniter_slider", false},
    {"click", "magic_enable_option", false},
    {"selectchanged", "magic_option_", true},
    {"click", "hs_surround_check", false},
}};

}  // namespace corvane
