/*
 * Matches factory codes against the device's key table to get one device key index per position,
 * then uses that map to reorder per-key attributes by position.
 */
#include "keyboard/key_position_map.h"

#include <algorithm>

namespace corvane {

std::vector<uint8_t> build_key_position_map(std::span<const uint8_t> key_table, size_t key_count) {
  std::vector<uint8_t> map(kKeyPositions, kNoDeviceKey);
  // Limits the count to whole 3-byte entries, so a short table is not read past its end.
  const size_t keys = std::min(key_count, key_table.size() / 3);
  for (size_t j = 0; j < kKeyPositions; ++j) {
    const KeyCode wanted = kKeyboardDefaults[j];
    if (is_no_key(wanted)) continue;  // a position without a key maps to no device key
    // Index 255 is the "no device key" mark, so the search stops before it.
    for (size_t k = 0; k < keys && k < kNoDeviceKey; ++k) {
      if (KeyCode{key_table[3 * k], key_table[3 * k + 1], key_table[3 * k + 2]} == wanted) {
        map[j] = static_cast<uint8_t>(k);
        break;
      }
    }
  }
  return map;
}

std::vector<uint8_t> map_key_attributes(std::span<const uint8_t> position_map, std::span<const uint8_t> attributes) {
  std::vector<uint8_t> out(position_map.size(), kNoDeviceKey);
  for (size_t j = 0; j < position_map.size(); ++j)
    if (position_map[j] != kNoDeviceKey && position_map[j] < attributes.size()) out[j] = attributes[position_map[j]];
  return out;
}

}  // namespace corvane
