// The keyboard's 170 key positions (row × 21 + column on a 6 × 21 grid) and
// the factory code of the key at each. A code is kind, byte 1, byte 2; a
// position whose code is kind 0x20 with both bytes 0 has no key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "profile/profile_records.h"

namespace corvane {

// A factory code is an assignment code like any other.
using KeyCode = AssignmentCode;

inline constexpr size_t kKeyPositions = 170;
inline constexpr size_t kKeyColumns = 21;
inline constexpr uint8_t kNoDeviceKey = 255;

namespace key_codes {
constexpr KeyCode key(uint8_t usage) { return {0x20, 0x00, usage}; }
constexpr KeyCode modifier(uint8_t bit) { return {0x20, bit, 0x00}; }
constexpr KeyCode special(uint8_t byte1) { return {0xA0, byte1, 0x00}; }
constexpr KeyCode macro_key(uint8_t n) { return {0xD0, 0xA2, n}; }
constexpr KeyCode none() { return {0x20, 0x00, 0x00}; }
}  // namespace key_codes

constexpr bool is_no_key(KeyCode code) { return code == key_codes::none(); }

// clang-format off
inline constexpr std::array<KeyCode, kKeyPositions> kKeyboardDefaults = [] {
  using namespace key_codes;
  std::array<KeyCode, kKeyPositions> k{};
  for (auto& c : k) c = none();
  const KeyCode rows[6][21] = {
      // Esc, F1..F12, Print Scr, Scroll Lock, Pause, GM, a special key, three without a key
      {key(0x29), key(0x3A), key(0x3B), key(0x3C), key(0x3D), key(0x3E), key(0x3F), key(0x40), key(0x41),
       key(0x42), key(0x43), key(0x44), key(0x45), key(0x46), key(0x47), key(0x48), special(0x1B), special(0x24),
       none(), none(), none()},
      // `, 1..0, -, =, BackSpace, Insert, Home, Page Up, Num Lock, Num /, Num *, Num -
      {key(0x35), key(0x1E), key(0x1F), key(0x20), key(0x21), key(0x22), key(0x23), key(0x24), key(0x25),
       key(0x26), key(0x27), key(0x2D), key(0x2E), key(0x2A), key(0x49), key(0x4A), key(0x4B), key(0x53),
       key(0x54), key(0x55), key(0x56)},
      // Tab, Q..P, [, ], backslash, Delete, End, Page Down, Num 7..9, K42
      {key(0x2B), key(0x14), key(0x1A), key(0x08), key(0x15), key(0x17), key(0x1C), key(0x18), key(0x0C),
       key(0x12), key(0x13), key(0x2F), key(0x30), key(0x31), key(0x4C), key(0x4D), key(0x4E), key(0x5F),
       key(0x60), key(0x61), key(0x32)},
      // Caps Lock, A..L, ;, ', Enter, Num 4..6, K132, K131, K151, K150, K133
      {key(0x39), key(0x04), key(0x16), key(0x07), key(0x09), key(0x0A), key(0x0B), key(0x0D), key(0x0E),
       key(0x0F), key(0x33), key(0x34), key(0x28), key(0x5C), key(0x5D), key(0x5E), key(0x8A), key(0x8B),
       key(0x90), key(0x91), key(0x88)},
      // LShift, Z..M, comma, ., /, RShift, Up, Num 1..3, K56, K14, K45, K107, no key
      {modifier(0x02), key(0x1D), key(0x1B), key(0x06), key(0x19), key(0x05), key(0x11), key(0x10), key(0x36),
       key(0x37), key(0x38), modifier(0x20), key(0x52), key(0x59), key(0x5A), key(0x5B), key(0x87), key(0x89),
       key(0x64), key(0x85), none()},
      // LCtrl, LWin, LAlt, Space, RAlt, FN, App, RCtrl, Left, Down, Right, Num 0, Decimal, Num Enter, Num +, M1..M5, RWin
      {modifier(0x01), modifier(0x08), modifier(0x04), key(0x2C), modifier(0x40), special(0x01), key(0x65),
       modifier(0x10), key(0x50), key(0x51), key(0x4F), key(0x62), key(0x63), key(0x58), key(0x57),
       macro_key(1), macro_key(2), macro_key(3), macro_key(4), macro_key(5), modifier(0x80)},
  };
  for (size_t r = 0; r < 6; ++r)
    for (size_t c = 0; c < kKeyColumns; ++c) k[r * kKeyColumns + c] = rows[r][c];
  return k;
}();
// clang-format on

}  // namespace corvane
