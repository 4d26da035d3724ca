// Which controls of the lighting panel a mode uses: one row of data per
// (device kind, modes), looked up by the panel each time the mode changes.
// Kind codes: 1 keyboard, 2 mouse, 3 mouse pad, 4 and 7 headset, 5 the
// five-mode table that no device of ours carries.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane::lighting {

// The six groups a row enables or disables, plus the effect area.
struct PanelGroups {
  bool effect = true;        // "lighteffect_layout"
  bool multicolour = false;  // "deng_7color_check"
  bool colour_edits = false; // "deng_color_layout"
  bool palette = false;      // "colorpallet_layout"
  bool brightness = false;   // "deng_light_layout"
  bool speed = false;        // "deng_speed_layout"
  bool direction = false;    // "deng_fx_layout"
  bool operator==(const PanelGroups&) const = default;
};

struct PanelState {
  PanelGroups enabled;
  bool speed_visible = true;           // "deng_speed_layout" shown
  bool colour_layout_enabled = true;   // "light_color_layout"
  bool custom_visible = false;         // "lightcustom_layout" (keyboard mode 19)
  bool zzcc_visible = false;           // "light_combo_ZZCCmodeSelectLayout" (keyboard mode 17)
  bool audio_visible = false;          // "light_combo_AudiomodeSelectLayout" (keyboard mode 21)
  int colour_tab = 0;                  // page of "light_color_tablayout"
  // Language keys of "deng_FXL_check" and "deng_FXR_check".
  std::string_view first_direction_text = "light_set_right_to_left_text";
  std::string_view second_direction_text = "light_set_left_to_right_text";
  bool sync = false;  // the mode offers "deng_same_mode"
};

inline constexpr int kKeyboardKindCode = 1;
inline constexpr int kMouseKindCode = 2;
inline constexpr int kMousePadKindCode = 3;
inline constexpr int kHeadsetKindCode = 7;

// The panel for (kind, mode). Unknown kinds get the all-off row.
PanelState panel_state(int kind_code, int mode);

// Whether "deng_same_mode" shows: two or more devices connected and the
// mode's row offers sync.
bool same_mode_shown(int kind_code, int mode, bool sync_available);

// The modes the program drives itself (the keyboard streams their colours):
// music and screen colour. Every other mode runs on the device.
bool host_driven_mode(int kind_code, int mode);

}  // namespace corvane::lighting
