// A custom light effect: the steps of a light effect file played one after
// the other, each for its time, in the modes without a built-in effect.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lighting/effect_engine.h"
#include "profile/profile_records.h"

namespace corvane::lighting {

class CustomSequence {
 public:
  // Replaces the steps and starts again at step 0.
  void load(std::vector<LedEffectStep> steps, int64_t now_ms);
  // One pass: the current step's effect into the buffer, then the next step
  // when its time is over. `record_speed` is the device's speed step (blink).
  void run_pass(std::span<KeyColour> buffer, uint8_t record_speed, int64_t now_ms);
  size_t step_index() const { return index_; }
  size_t step_count() const { return steps_.size(); }

 private:
  std::vector<LedEffectStep> steps_;
  size_t index_ = 0;
  int64_t began_ms_ = 0;
  uint8_t pass_counter_ = 0;
  uint8_t phase_ = 0;
  uint8_t colour_counter_ = 0;  // breathing colour, 0..2
  bool on_ = false;
  int64_t last_toggle_ms_ = 0;
  uint8_t colour_index_ = 0;
};

}  // namespace corvane::lighting
