// Recording into the macro being edited: each key or mouse button the grab
// reports becomes an event, appended, inserted before or after the selected
// event, or replacing the selected event's key; delays are measured, fixed
// or zero. The grab hands its input to RecordKey / RecordMouse (keyboard
// keys arrive through record_typed_key, which finds their code first).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "macro/macro_event.h"

namespace corvane {

enum class RecordMode : uint8_t { measured = 1, fixed = 2, none = 3 };
enum class InsertPosition : uint8_t { append = 4, before = 8, after = 16, replace = 32 };

inline constexpr uint16_t kInitialFixedDelay = 50;
inline constexpr uint16_t kMinFixedDelay = 10;

// The events of the macro being edited and the selected one.
struct MacroEventList {
  std::vector<MacroEvent> events;
  std::optional<size_t> selected;
  // The first event's delay is a number until the next save (a recording put
  // an event into the first place).
  bool first_delay_numeric = false;
};

// What "macro_fixed_time_edit" holds after a recording in fixed mode starts.
struct FixedDelayInput {
  uint16_t value = kInitialFixedDelay;
  bool corrected_up = false;  // below 10: message_text_31 is shown
};
FixedDelayInput parse_fixed_delay(std::string_view text);

class MacroRecorder {
 public:
  using Clock = std::function<std::chrono::milliseconds()>;
  explicit MacroRecorder(Clock now) : now_(std::move(now)) {}

  bool recording() const { return recording_; }
  RecordMode mode() const { return mode_; }
  InsertPosition position() const { return position_; }
  uint16_t fixed_delay() const { return fixed_delay_; }
  void set_fixed_delay(uint16_t ms) { fixed_delay_ = ms; }

  // Starts a recording; in fixed mode `fixed_delay_text` is read first (its
  // corrected value is returned for the box).
  FixedDelayInput Begin(RecordMode mode, InsertPosition position, std::string_view fixed_delay_text = {});
  void End() { recording_ = false; }

  // A key's code (type 9 with its modifier bit, or type 10 with its usage)
  // pressed or released. The index of the event added or changed, or nullopt.
  std::optional<size_t> RecordKey(MacroEventList& list, bool press, uint8_t type, uint8_t button);
  // A mouse button (its bit: 1 left, 2 right, 4 middle, 8 back, 16 forward).
  // A left click on the stop control is never recorded.
  std::optional<size_t> RecordMouse(MacroEventList& list, bool press, uint8_t button, bool on_stop_control);

 private:
  std::optional<size_t> place(MacroEventList& list, MacroEvent event);

  Clock now_;
  bool recording_ = false;
  RecordMode mode_ = RecordMode::measured;
  InsertPosition position_ = InsertPosition::append;
  uint16_t fixed_delay_ = kInitialFixedDelay;
  bool recorded_ = false;
  std::chrono::milliseconds last_time_{0};
  std::optional<std::pair<uint8_t, uint8_t>> held_key_;  // last pressed key, until its release
  std::optional<std::pair<bool, uint8_t>> last_mouse_;
};

}  // namespace corvane
