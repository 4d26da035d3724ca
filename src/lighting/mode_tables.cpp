/*
 * Finds the step, start and threshold pointers for a lighting mode by direct indexing. Each kind
 * has its own table, so a number means different effects: mode 1 is StepStatic on a keyboard but
 * StepColourCycle on a mouse. mode_row picks the table and row_in does the range and empty-row
 * checks. A row's position is its mode number, so inserting or removing a row in the middle
 * renumbers all the modes after it.
 */
#include "lighting/mode_tables.h"

#include "lighting/effects.h"

namespace corvane::lighting {
namespace {

// Music steps on every second pass at any speed.
constexpr std::array<uint8_t, 6> kThresholdsMusic = {2, 2, 2, 2, 2, 2};

// Rows hold the address of a shared threshold array, not a copy. Mouse and pad rows leave this
// pointer null.
constexpr const std::array<uint8_t, 6>* kCommon = &kThresholdsCommon;

// Keyboard modes 0..30; modes 0 and 28 play the custom sequence.
constexpr std::array<ModeRow, 31> kKeyboardModes = {{
    /* 0 */ {},
    /* 1 */ {StepStatic, nullptr, kCommon},
    /* 2 */ {StepBreathing, nullptr, kCommon},
    /* 3 */ {StepColourCycle, nullptr, kCommon},
    /* 4 */ {StepKeySweep, nullptr, kCommon},
    /* 5 */ {StepPulseField, StartPulseField, kCommon},
    /* 6 */ {StepKeyRipple, nullptr, kCommon},
    /* 7 */ {StepStarlight, nullptr, kCommon},
    /* 8 */ {StepKeyGlow, nullptr, kCommon},
    /* 9 */ {StepColumnRainbow, nullptr, kCommon},
    /* 10 */ {StepColumnWave, nullptr, kCommon},
    /* 11 */ {StepShowSequence, nullptr, kCommon},
    /* 12 */ {StepColumnNineRipple, StartColumnNineRipple, kCommon},
    /* 13 */ {StepKeyOrderRainbow, nullptr, kCommon},
    /* 14 */ {StepRowRainbow, nullptr, kCommon},
    /* 15 */ {StepRainbowPerKey, StartRainbowPerKey, &kThresholdsRainbow},
    /* 16 */ {StepTopLeftRipple, StartTopLeftRipple, &kThresholdsFixed},
    /* 17 */ {StepFixedColour, nullptr, &kThresholdsRainbow},
    /* 18 */ {StepMovingRings, nullptr, &kThresholdsFixed},
    /* 19 */ {StepCustomLevels, nullptr, kCommon},
    /* 20 */ {StepOff, nullptr, kCommon},
    /* 21 */ {StepMusic, nullptr, &kThresholdsMusic},
    /* 22 */ {StepScreenColour, nullptr, kCommon},
    /* 23 */ {StepBlink, nullptr, kCommon},
    /* 24 */ {StepRippleRings, nullptr, kCommon},
    /* 25 */ {StepKeyGlow, nullptr, kCommon},
    /* 26 */ {StepFourColourBreathing, nullptr, kCommon},
    /* 27 */ {StepFourColourBlink, nullptr, kCommon},
    /* 28 */ {},
    /* 29 */ {StepSweep, nullptr, kCommon},
    /* 30 */ {StepTwinkle, StartTwinkle, &kThresholdsEvery},
}};

// Mouse modes 0..9; the others play the custom sequence. The period table
// gives their thresholds.
constexpr std::array<ModeRow, 10> kMouseModes = {{
    /* 0 */ {EffectAux1},
    /* 1 */ {StepColourCycle},
    /* 2 */ {StepDeviceBreathing},
    /* 3 */ {StepDeviceStatic},
    /* 4 */ {StepBlink},
    /* 5 */ {EffectAux2},
    /* 6 */ {EffectAux3},
    /* 7 */ {StepFourColourBreathing},
    /* 8 */ {StepFourColourBlink},
    /* 9 */ {StepOff},
}};

// Mouse pad and headset modes 0..8; mode 5 and the others play the custom sequence.
constexpr std::array<ModeRow, 9> kPadModes = {{
    /* 0 */ {EffectAux1},
    /* 1 */ {StepColourCycle},
    /* 2 */ {StepDeviceBreathing},
    /* 3 */ {StepDeviceStatic},
    /* 4 */ {StepBlink},
    /* 5 */ {},
    /* 6 */ {EffectAux3},
    /* 7 */ {EffectAux2},
    /* 8 */ {StepOff},
}};

// N comes from the table itself, so the range check follows when rows are added.
template <size_t N>
const ModeRow* row_in(const std::array<ModeRow, N>& table, int mode) {
  // Mode 9 passes for the ten mouse rows but gives nullptr for the nine pad rows.
  if (mode < 0 || static_cast<size_t>(mode) >= N) return nullptr;
  const ModeRow& row = table[static_cast<size_t>(mode)];
  // A row without a step counts as no row, so keyboard modes 0 and 28 and pad mode 5 answer like a
  // number out of range. The pointer leads into a constant table and stays valid after the call.
  return row.step ? &row : nullptr;
}

}  // namespace

const ModeRow* mode_row(LightKind kind, int mode) {
  switch (kind) {
    case LightKind::keyboard:
      return row_in(kKeyboardModes, mode);
    case LightKind::mouse:
      return row_in(kMouseModes, mode);
    // A kind added to LightKind lands on the pad table until it gets its own case.
    default:
      return row_in(kPadModes, mode);
  }
}

}  // namespace corvane::lighting
