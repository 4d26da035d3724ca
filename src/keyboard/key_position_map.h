// Where each of the keyboard's key positions sits in the key table the
// keyboard reports: the first device key whose 3 bytes equal the position's
// factory code, kNoDeviceKey when none does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "keyboard/key_positions.h"

namespace corvane {

// `key_table` holds 3 bytes per device key; only the first `key_count` keys count.
std::vector<uint8_t> build_key_position_map(std::span<const uint8_t> key_table, size_t key_count);

// One attribute byte per position through the map; kNoDeviceKey where the
// position has no device key.
std::vector<uint8_t> map_key_attributes(std::span<const uint8_t> position_map, std::span<const uint8_t> attributes);

}  // namespace corvane
