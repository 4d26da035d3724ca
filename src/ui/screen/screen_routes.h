// The notifications the screen panel handles, for the main window's dispatch
// tables: each goes to CScreenPanelUI::of_control(control)->notify.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

// Both members are views that own nothing. The table below fills them from string literals, which
// last as long as the program, so a route can be copied or kept freely.
struct ScreenRoute {
  std::string_view type;
  std::string_view name;
};

// The size is part of the type, so it changes together with the rows: one row too many does not
// compile, but one too few leaves a last route with an empty type and name. Each control name
// occurs in one row only.
inline constexpr std::array<ScreenRoute, 25> kScreenRoutes{{
    {"selectchanged", "frame_option"},
    {"selectchanged", "uploading_option"},
    {"click", "uploading_frame_btn"},
    {"click", "uploading_all_frame_btn"},
    {"click", "add_frame_btn"},
    {"click", "import_pictrue_btn"},
    {"click", "import_gif_btn"},
    {"click", "reversal_frame_btn"},
    {"click", "reversal_all_frame_btn"},
    {"click", "delete_frame_btn"},
    {"click", "clear_frame_btn"},
    {"click", "clear_all_frame_btn"},
    {"click", "save_frame_btn"},
    {"click", "save_all_frame_btn"},
    {"click", "screen_undo_btn"},
    {"click", "save_to_bin"},
    {"click", "save_pictrue_btn"},
    {"click", "save_gif_btn"},
    {"click", "Pen_Color_Opation"},
    {"click", "Bkground_Color_Opation"},
    {"click", "screen_upload_cancel_btn"},
    {"itemselect", "screen_mode_combo_Select"},
    {"itemselect", "Screen_tool_combo_Select"},
    {"itemselect", "Pixel_size_combo_Select"},
    {"killfocus", "frame_interval_time_edit"},
}};

}  // namespace corvane
