// Every lighting mode as one row of data: its step, its initialiser and its
// step thresholds by speed. A mode without a row plays the custom sequence.
#pragma once

#include <array>
#include <cstdint>

#include "lighting/effect_engine.h"

namespace corvane::lighting {

using EffectFn = void (*)(EffectEngine&);

struct ModeRow {
  EffectFn step = nullptr;
  EffectFn init = nullptr;  // nullptr: the rainbow-per-key start
  // Passes between steps by speed step 0..5; nullptr: the period table.
  const std::array<uint8_t, 6>* thresholds = nullptr;
};

// The row of a mode of a device kind; nullptr for the custom sequence modes.
const ModeRow* mode_row(LightKind kind, int mode);

}  // namespace corvane::lighting
