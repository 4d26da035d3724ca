/*
 * Plays a list of light steps in a loop, one pass at a time. run_pass draws the current step and
 * only then checks the clock to move on, so a step is drawn at least once. The phase and the
 * counters are shared by the step types and run on across steps and across load, which resets just
 * the position and the start time. Both methods need times from the same clock.
 */
#include "lighting/custom_sequence.h"

#include <algorithm>

namespace corvane::lighting {
namespace {

enum StepType : uint8_t { kBreathing = 0, kStatic = 1, kBlink = 2, kWave = 4, kCycle = 5 };

void fill_all(std::span<KeyColour> buffer, Rgb c, uint8_t level) {
  for (auto& k : buffer) k = {c.red, c.green, c.blue, level};
}

}  // namespace

void CustomSequence::load(std::vector<LedEffectStep> steps, int64_t now_ms) {
  steps_ = std::move(steps);
  index_ = 0;
  began_ms_ = now_ms;
}

void CustomSequence::run_pass(std::span<KeyColour> buffer, uint8_t record_speed, int64_t now_ms) {
  if (index_ >= steps_.size()) index_ = 0;
  if (steps_.empty()) {
    fill_all(buffer, {}, 0);
    return;
  }
  const LedEffectStep step = steps_[index_];
  const uint8_t level = level_of(step.brightness);
  const uint8_t period = period_of(step.speed);
  const Rgb own{step.red, step.green, step.blue};
  ++pass_counter_;  // a byte: back to 0 after 255
  switch (step.mode) {
    case kBreathing:
      // The phase carries over from the step before, whose effect may count
      // further than the breathing curve is long (a wave to 191): it starts over.
      if (phase_ >= kBreathingCurve.size()) phase_ = 0;
      if (pass_counter_ >= period) {
        phase_ = step_wrap(true, 128, phase_, 1);
        if (phase_ == 0) colour_counter_ = static_cast<uint8_t>((colour_counter_ + 1) % 3);
        pass_counter_ = 0;
      }
      // With multicolour each breath takes the next of three wheel colours.
      fill_all(buffer, step.multicolor ? kWheel[colour_counter_ * 64u] : own, scale(level, kBreathingCurve[phase_]));
      break;
    case kStatic:
      // The buffer is refilled only when the period is up, so the picture of the step before can
      // stay for some passes.
      if (pass_counter_ >= period) {
        fill_all(buffer, own, level);
        pass_counter_ = 0;
      }
      break;
    case kBlink: {
      phase_ = step_wrap(true, 128, phase_, 1);
      // The toggle time follows the device's speed, not the step's: a period of 3 toggles every
      // 600 ms.
      if (now_ms - last_toggle_ms_ >= int64_t{period_of(record_speed)} * 200) {
        on_ = !on_;
        last_toggle_ms_ = now_ms;
        colour_index_ = static_cast<uint8_t>(phase_ + 14 >= 192 ? 0 : phase_ + 14);
      }
      fill_all(buffer, on_ ? (step.multicolor ? kWheel[colour_index_] : own) : Rgb{}, on_ ? level : 0);
      break;
    }
    case kWave: {
      if (pass_counter_ >= period) {
        phase_ = step_wrap(true, 192, phase_, 1);
        pass_counter_ = 0;
      }
      // The phase counts up in both directions and the start index mirrors it: phase 10 gives 11
      // for direction 0 and 182 otherwise. At phase 0 the min turns 192 into 191.
      const int start = step.direction == 0 ? (phase_ + 1 == 192 ? 0 : phase_ + 1) : std::min(192 - phase_, 191);
      for (size_t j = 0; j < buffer.size(); ++j) {
        if (step.multicolor) {
          // LEDs are 12 entries apart, so the colours repeat every 16 LEDs; the 96-entry curve
          // below repeats every 8.
          const Rgb c = kWheel[(static_cast<size_t>(start) + 12 * j) % 192];
          buffer[j] = {c.red, c.green, c.blue, level};
        } else {
          buffer[j] = {own.red, own.green, own.blue,
                       scale(level, kWaveCurve[(static_cast<size_t>(start) + 12 * (j + 1)) % 96])};
        }
      }
      break;
    }
    case kCycle:
      if (pass_counter_ >= kThresholdsCommon[std::min<size_t>(step.speed, 5)]) {
        phase_ = step_wrap(true, 192, phase_, 1);
        pass_counter_ = 0;
        fill_all(buffer, kWheel[phase_], level);
      }
      break;
    // An unlisted mode draws nothing but still takes up its time.
    default:
      break;
  }
  // A step of time 0 lasts one pass.
  if (now_ms - began_ms_ >= static_cast<int64_t>(step.time)) {
    index_ = index_ + 1 >= steps_.size() ? 0 : index_ + 1;
    // Counts from now, not from the planned end, so a late pass delays later steps and does not
    // shorten them.
    began_ms_ = now_ms;
  }
}

}  // namespace corvane::lighting
