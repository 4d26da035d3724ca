// The keyboard's system page over the four system words: what the controls
// show for stored values, and what a control's change does to the words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "profile/profile_records.h"

namespace corvane {

// Control names of the system page.
namespace system_control {
inline constexpr std::string_view polling_prefix = "polling_rate_option_";
inline constexpr std::string_view repeat_delay_prefix = "repeat_delay_check_";
inline constexpr std::string_view repeat_rate_slider = "repeat_rate_slider";
inline constexpr std::string_view win_lock = "winlockflag_option";
inline constexpr std::string_view w_flag = "wflag_option";
inline constexpr std::string_view key6_flag = "6flag_option";
inline constexpr std::string_view key_shake_slider = "key_shake_slider";
inline constexpr std::string_view key_shake_edit = "key_shake_edit";
inline constexpr std::string_view key_shake_text = "key_shake_text";
inline constexpr std::string_view repeat_delay_label = "repeat_delay_time_label1";
inline constexpr std::string_view repeat_input = "repeat_input_richedit";
inline constexpr std::string_view reset_repeat = "reset_repeat_btn";
inline constexpr std::string_view frame_interval_edit = "frame_interval_time_edit";
}  // namespace system_control

inline constexpr int kPollingOptions = 4;
inline constexpr int kRepeatDelayOptions = 4;
// Debounce is one byte of the settings block.
inline constexpr int kMaxKeyShake = 0xFF;
inline constexpr int kMaxSystemValue = 0xFFFF;

// What the page shows for the stored words.
struct SystemPageView {
  int polling_option = 0;       // values outside 0..3 show as 0
  int repeat_delay_option = 0;  // likewise
  int repeat_delay_ms = 250;    // option × 250 + 250
  int repeat = 0;               // "repeat_rate_slider"
  bool win_lock = false;        // shown selected for any non-zero value
  bool w_flag = false;
  bool key6_flag = false;
  int key_shake = 0;            // slider and edit
  int key_shake_ms = 3;         // value × 3 + 3
  bool operator==(const SystemPageView&) const = default;
};
SystemPageView system_page_view(const KeyboardSystemStages& words);

// "key_shake_text": "753 ms" for 250.
std::string key_shake_label(int key_shake);
// "repeat_delay_time_label1": the translated "Repeat_Delay_Time" + "750ms".
std::string repeat_delay_label(std::string_view prefix, int option);

// What a control reports: an option's or check box's selection, a slider's
// value, an edit's text.
struct SystemControlInput {
  bool selected = false;
  int value = 0;
  std::string_view text;
};

struct SystemChange {
  KeyboardSystemStages words;
  bool write_block = false;  // the settings block goes to the keyboard
  int written = 1;           // the device's result of that write (1 when none was due)
};

// The words after `control` changed; nullopt for a control that is no
// setting of this page (or a numbered option whose number does not read).
std::optional<SystemChange> apply_system_control(const KeyboardSystemStages& words, std::string_view control,
                                                 const SystemControlInput& input);

// The number after the last underscore of a numbered control's name.
std::optional<int> control_number(std::string_view control);

}  // namespace corvane
