// The tests' shorthand for one key event of a macro.
#pragma once

#include <cstdint>

#include "macro/macro_event.h"

namespace corvane::test_macro {

inline MacroEvent key(bool down, uint8_t usage, uint16_t delay) { return {down, usage, macro_type::key, delay}; }

}  // namespace corvane::test_macro
