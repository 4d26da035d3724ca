/*
 * Translates between the packed system words and the controls of the keyboard's page. One
 * direction turns the words into option numbers, flags and milliseconds; the other copies the
 * words and rebuilds the one word that a control belongs to. A word is packed from two values, so
 * a change to one setting passes its stored neighbour back in. Nothing here keeps state or talks
 * to the device: write_block tells the caller that a write is due.
 */
#include "keyboard/system_settings.h"

#include <algorithm>
#include <charconv>

#include "keyboard/edit_number.h"

namespace corvane {
namespace {

int option_or_zero(int value, int options) { return value >= 0 && value < options ? value : 0; }

// Clamps before the cast, which would otherwise wrap: 70000 becomes 65535 and not 4464, and -5
// becomes 0.
uint16_t clamp16(int value, int hi = kMaxSystemValue) { return static_cast<uint16_t>(std::clamp(value, 0, hi)); }

using Pack = KeyboardSystemStages;

}  // namespace

SystemPageView system_page_view(const KeyboardSystemStages& w) {
  SystemPageView v;
  v.polling_option = option_or_zero(w.polling_rate(), kPollingOptions);
  v.repeat_delay_option = option_or_zero(w.repeat_delay(), kRepeatDelayOptions);
  v.repeat_delay_ms = v.repeat_delay_option * 250 + 250;
  v.repeat = w.repeat();
  v.win_lock = w.win_flag() != 0;
  v.w_flag = w.w_flag() != 0;
  v.key6_flag = w.key6_flag() != 0;
  v.key_shake = w.key_shake();
  v.key_shake_ms = v.key_shake * 3 + 3;
  return v;
}

std::string key_shake_label(int key_shake) { return std::to_string(key_shake * 3 + 3) + " ms"; }

std::string repeat_delay_label(std::string_view prefix, int option) {
  return std::string(prefix) + std::to_string(option_or_zero(option, kRepeatDelayOptions) * 250 + 250) + "ms";
}

std::optional<int> control_number(std::string_view control) {
  const size_t underscore = control.rfind('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  const std::string_view digits = control.substr(underscore + 1);
  int n = 0;
  // A minus sign is read too, so "option_-1" gives -1 and callers have to check the range. The end
  // test refuses trailing text such as "2a".
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return n;
}

std::optional<SystemChange> apply_system_control(const KeyboardSystemStages& w, std::string_view control,
                                                 const SystemControlInput& input) {
  namespace c = system_control;
  SystemChange change{w, false};
  // Refers into the copy inside change; w stays as it was and supplies the half that a control
  // leaves alone.
  auto& words = change.words.words;
  if (control.starts_with(c::polling_prefix)) {
    const auto n = control_number(control);
    if (!n || *n < 0 || *n >= kPollingOptions) return std::nullopt;
    words[1] = Pack::Pack(w.key6_flag(), clamp16(*n));
    change.write_block = true;
  } else if (control.starts_with(c::repeat_delay_prefix)) {
    const auto n = control_number(control);
    if (!n || *n < 0 || *n >= kRepeatDelayOptions) return std::nullopt;
    // The two repeat settings change their stored word without asking for a block write.
    words[0] = Pack::Pack(w.repeat(), clamp16(*n));
  } else if (control == c::repeat_rate_slider) {
    words[0] = Pack::Pack(clamp16(input.value), w.repeat_delay());
  } else if (control == c::win_lock) {
    words[2] = Pack::Pack(w.w_flag(), input.selected ? 1 : 0);
    change.write_block = true;
  } else if (control == c::w_flag) {
    words[2] = Pack::Pack(input.selected ? 1 : 0, w.win_flag());
    change.write_block = true;
  } else if (control == c::key6_flag) {
    words[1] = Pack::Pack(input.selected ? 1 : 0, w.polling_rate());
    change.write_block = true;
  } else if (control == c::key_shake_slider) {
    // The other half of this word is written as 0, not carried over. A value of 300 is stored as
    // 255.
    words[3] = Pack::Pack(clamp16(input.value, kMaxKeyShake), 0);
    change.write_block = true;
  } else if (control == c::key_shake_edit) {
    words[3] = Pack::Pack(clamp16(parse_edit_number(input.text), kMaxKeyShake), 0);
    change.write_block = true;
  } else {
    return std::nullopt;
  }
  return change;
}

}  // namespace corvane
