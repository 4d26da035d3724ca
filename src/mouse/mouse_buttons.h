// The mouse's logical buttons, found in the key table the mouse reports by
// their factory records.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "keyboard/key_positions.h"

namespace corvane {

inline constexpr std::array<KeyCode, 11> kMouseButtonTable = {{
    {0x10, 0x01, 0x00},  // left
    {0x10, 0x02, 0x00},  // right
    {0x10, 0x04, 0x00},  // middle
    {0x10, 0x10, 0x00},  // forward
    {0x10, 0x08, 0x00},  // back
    {0x13, 0x01, 0x00},  // DPI 1
    {0x13, 0x02, 0x00},  // DPI 2
    {0x13, 0x03, 0x00},  // DPI 3
    {0xA0, 0x1B, 0x00},  // GM
    {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02},  // auto-fire
}};

// A button the mouse does not have keeps this mark.
inline constexpr uint8_t kNoMouseButton = 0xAA;

// For each button, the first device key position whose record matches it.
std::vector<uint8_t> build_mouse_button_map(std::span<const uint8_t> key_table, size_t key_count);

}  // namespace corvane
