// The notifications the mouse page handles, for the main window's dispatch
// tables: each goes to CMousePageUI::of_control(control)->notify.
#pragma once

#include <array>
#include <string_view>

#include "ui/keyboard/keyboard_routes.h"

namespace corvane {

// Pairs a notification type with a control name and a flag, which is true on the entries whose
// name ends in an underscore: a number completes those, as in bullet_op_0. Odd spellings such as
// bullet_x_eidt are deliberate matches for the object names and comparisons in CShootControlUI, so
// change them together. DPI_slider_ stands twice because an entry holds one type. The array's size
// must follow the table: too large leaves blank entries at the end, too small does not compile.
inline constexpr std::array<KeyboardRoute, 32> kMouseRoutes{{
    {"click", "key_", true},
    {"click", "key_butt_keysave", false},
    {"click", "key_butt_keydefalut", false},
    {"click", "key_butt_keycancel", false},
    {"click", "key_butt_prosave", false},
    {"click", "DPI_color_option_", true},
    {"selectchanged", "DPI_select_check_", true},
    {"selectchanged", "DPI_enable_check_", true},
    {"selectchanged", "polling_rate_option_", true},
    {"selectchanged", "scrolls_page_check", false},
    {"selectchanged", "pointer_precision_check", false},
    {"valuechanged", "DPI_slider_", true},
    {"movevaluechanged", "DPI_slider_", true},
    {"killfocus", "DPI_edit_", true},
    {"valuechanged", "pointer_speed_slider", false},
    {"valuechanged", "scroll_speed_slider", false},
    {"valuechanged", "double_click_slider", false},
    {"itemselect", "keyset_function_combo", false},
    {"itemselect", "keyset_macro_over_combo", false},
    // The recoil editor.
    {"selectchanged", "shoot_gun_op_", true},
    {"selectchanged", "bullet_op_", true},
    {"click", "bullet_selected_prev", false},
    {"click", "bullet_selected_next", false},
    {"selectchanged", "bullet_x_check", false},
    {"selectchanged", "bullet_y_check", false},
    {"killfocus", "bullet_x_eidt", false},
    {"killfocus", "bullet_y_eidt", false},
    {"killfocus", "bullet_delay_eidt", false},
    {"click", "shootdate_import_btn", false},
    {"click", "shootdate_export_btn", false},
    {"click", "shootdate_reset_btn", false},
    {"click", "shootdate_save_btn", false},
}};

}  // namespace corvane
