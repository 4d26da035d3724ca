// The language text keys of the keyboard page's own labels, and the core's
// translation through the program's text store.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace corvane {

// Language key -> text in the current language (the key itself when the
// language has none), for the core's name rules.
std::string core_translate(std::string_view key);
// The same lookup with a QString result, for widgets; core_translate calls it and converts the
// text to UTF-8.
QString key_text(std::string_view key);

namespace kb_text {
// System tab.
inline constexpr std::string_view polling_title = "polling_rate_title";
// The system tab appends the option's index, so option 2 is looked up as
// polling_rate_option_text_2.
inline constexpr std::string_view polling_option = "polling_rate_option_text_";  // + 0..3
inline constexpr std::string_view flags_title = "keyboard_flags_title";
// This is the key of the caption only; the check box's notifications are routed by its object
// name, winlockflag_option.
inline constexpr std::string_view win_lock = "winlockflag_text";
inline constexpr std::string_view w_flag = "wflag_text";
inline constexpr std::string_view key6_flag = "6flag_text";
inline constexpr std::string_view key_shake_title = "key_shake_title";
// Shown as the tooltip of the debounce box, not as a label.
inline constexpr std::string_view key_shake_hint = "key_shake_hint";
inline constexpr std::string_view repeat_rate_title = "repeat_rate_title";
inline constexpr std::string_view repeat_delay_title = "repeat_delay_title";
// Translated through core_translate and handed to the core with the option number, which makes the
// finished label from it.
inline constexpr std::string_view repeat_delay_time = "Repeat_Delay_Time";
// The placeholder of the try-out box, whose minimum width is worked out from this text in the
// current language.
inline constexpr std::string_view repeat_input = "Repeat_input_text";
inline constexpr std::string_view reset_repeat = "reset_repeat_text";
// Key tab.
inline constexpr std::string_view key_grid_hint = "key_grid_hint";
inline constexpr std::string_view function_label = "keyset_function_label";
// A prefix: function number 3 gives keyset_function_item_3, so a new function number needs a text
// under its own key in the language files.
inline constexpr std::string_view function_item = "keyset_function_item_";  // + function number
inline constexpr std::string_view default_hint = "keyset_default_hint";
inline constexpr std::string_view default_hint_mouse = "keyset_default_hint_mouse";
inline constexpr std::string_view system_hint = "keyset_system_hint";
inline constexpr std::string_view saved_status = "keyset_saved_status";
inline constexpr std::string_view unchanged_status = "keyset_unchanged_status";
inline constexpr std::string_view applied_status = "keyset_applied_status";
inline constexpr std::string_view not_applied_status = "keyset_not_applied_status";
inline constexpr std::string_view delay_label = "keyset_delay_label";
inline constexpr std::string_view speed_label = "keyset_speed_label";
inline constexpr std::string_view count_label = "keyset_count_label";
inline constexpr std::string_view interval_label = "keyset_interval_label";
inline constexpr std::string_view shots_label = "keyset_shots_label";
inline constexpr std::string_view direction_label = "keyset_direction_label";
// A prefix whose mixed case is part of the key, as a lookup needs the exact spelling; index 1
// gives key_ComBox_text_1.
inline constexpr std::string_view modifier_option = "key_ComBox_text_";  // + 0..4
inline constexpr std::string_view key_label = "keyset_key_label";
inline constexpr std::string_view key_hint = "keyset_key_hint";
inline constexpr std::string_view picker_button = "keyset_key_picker_text";
inline constexpr std::string_view picker_button_tip = "keyset_key_picker_tip";
inline constexpr std::string_view macro_label = "keyset_macro_label";
// A prefix as well: index 4 gives keyset_macro_over_item_4, the last of its range.
inline constexpr std::string_view macro_over = "keyset_macro_over_item_";  // + 0..4
inline constexpr std::string_view macro_cycle = "keyset_macro_cycle_label";
// The range follows kGunKeys, so raising that constant calls for further texts under this prefix.
inline constexpr std::string_view gun_key = "keyset_gunkey_item_";  // + 0..kGunKeys - 1
inline constexpr std::string_view selected_key = "keyset_selected_key";
// The spelling "keydefalut" is repeated in the tooltip key and in the click route
// key_butt_keydefalut. Correcting it in one place alone would leave a lookup without its text.
inline constexpr std::string_view button_default = "key_butt_keydefalut_text";
inline constexpr std::string_view button_cancel = "key_butt_keycancel_text";
// Save and Apply have similar keys: "keysave" belongs to Save and "prosave" to Apply, in the texts
// here and in their tooltips below.
inline constexpr std::string_view button_save = "key_butt_keysave_text";
inline constexpr std::string_view button_apply = "key_butt_prosave_text";
inline constexpr std::string_view button_default_tip = "key_butt_keydefalut_tip";
inline constexpr std::string_view button_save_tip = "key_butt_keysave_tip";
inline constexpr std::string_view button_apply_tip = "key_butt_prosave_tip";
inline constexpr std::string_view wheel_up = "keyset_wheel_up";
inline constexpr std::string_view wheel_down = "keyset_wheel_down";
inline constexpr std::string_view move_left = "keyset_move_left";
inline constexpr std::string_view move_right = "keyset_move_right";
}  // namespace kb_text

}  // namespace corvane
