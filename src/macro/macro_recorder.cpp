/*
 * Turns key and mouse input into events of a list while a recording runs. Begin() sets mode and
 * position and clears the state of the previous recording; RecordKey() and RecordMouse() drop
 * repeats and pass the rest to place(), which inserts the event and sets the delays. A delay
 * follows its event, so the time before an input is stored in the event ahead of it.
 */
#include "macro/macro_recorder.h"

#include <algorithm>

namespace corvane {

FixedDelayInput parse_fixed_delay(std::string_view text) {
  const uint16_t value = parse_macro_delay(text);
  if (value < kMinFixedDelay) return {kMinFixedDelay, true};
  return {value, false};
}

FixedDelayInput MacroRecorder::Begin(RecordMode mode, InsertPosition position, std::string_view fixed_delay_text) {
  // Outside fixed mode the text is ignored and the earlier fixed delay is kept and returned.
  FixedDelayInput input{fixed_delay_, false};
  if (mode == RecordMode::fixed) {
    input = parse_fixed_delay(fixed_delay_text);
    fixed_delay_ = input.value;
  }
  mode_ = mode;
  position_ = position;
  recording_ = true;
  recorded_ = false;
  last_time_ = now_();
  held_key_.reset();
  last_mouse_.reset();
  return input;
}

std::optional<size_t> MacroRecorder::RecordKey(MacroEventList& list, bool press, uint8_t type, uint8_t button) {
  if (!recording_) return std::nullopt;
  const std::pair<uint8_t, uint8_t> key{type, button};
  if (press) {
    // Only the latest pressed key is remembered; a release of another key is still recorded and
    // leaves it held.
    if (held_key_ == key) return std::nullopt;  // the keyboard repeating a held key
    held_key_ = key;
  } else if (held_key_ == key) {
    held_key_.reset();
  }
  return place(list, {press, button, type, 0});
}

std::optional<size_t> MacroRecorder::RecordMouse(MacroEventList& list, bool press, uint8_t button,
                                                 bool on_stop_control) {
  if (!recording_ || button == 0) return std::nullopt;
  const std::pair<bool, uint8_t> message{press, button};
  if (last_mouse_ == message) return std::nullopt;
  // A left click on the stop control is left out, and last_mouse_ stays as it was.
  if (button == 1 && on_stop_control) return std::nullopt;
  last_mouse_ = message;
  return place(list, {press, button, macro_type::mouse_button, 0});
}

std::optional<size_t> MacroRecorder::place(MacroEventList& list, MacroEvent event) {
  std::vector<MacroEvent>& events = list.events;
  // Returns before selection and clock change, so a full list leaves both alone.
  if (events.size() >= kMaxMacroEvents) return std::nullopt;
  const bool has_selection = list.selected && *list.selected < events.size();
  size_t index = events.size();
  switch (position_) {
    case InsertPosition::append:
      break;
    case InsertPosition::before:
      if (!has_selection) return std::nullopt;
      index = *list.selected;
      // The next event then lands behind this one, which keeps a recorded sequence in order.
      list.selected = index + 1;  // the selection stays on the event it was on
      break;
    case InsertPosition::after:
      if (!has_selection) return std::nullopt;
      index = *list.selected + 1;
      list.selected = index;
      break;
    case InsertPosition::replace: {
      if (!has_selection) return std::nullopt;
      MacroEvent& target = events[*list.selected];
      target.button = event.button;
      target.type = event.type;
      // Leaves before the timing code: the target keeps its delay and the clock is not restarted.
      return *list.selected;
    }
  }
  uint16_t gap = 0;
  if (mode_ == RecordMode::measured) {
    const std::chrono::milliseconds now = now_();
    // A pause of 70 seconds is stored as 65535, and a clock that went backwards as 0.
    gap = static_cast<uint16_t>(std::clamp<long long>((now - last_time_).count(), 0, kMaxMacroDelay));
    last_time_ = now;
  } else if (mode_ == RecordMode::fixed) {
    gap = fixed_delay_;
  }
  // In measured mode the delay stays 0 until the next input supplies it.
  event.delay = index == 0 || mode_ != RecordMode::fixed ? 0 : fixed_delay_;
  events.insert(events.begin() + static_cast<std::ptrdiff_t>(index), event);
  if (index == 0) list.first_delay_numeric = true;
  // With a press at 100 ms and its release at 180 ms, the press gets 80. The first event of a
  // recording skips this, so an event that was already there keeps its delay.
  if (recorded_ && index > 0) events[index - 1].delay = gap;
  recorded_ = true;
  return index;
}

}  // namespace corvane
