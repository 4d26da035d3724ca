/*
 * Maps logical buttons to key positions by comparing three-byte records, taking the lowest
 * position that matches.
 */
#include "mouse/mouse_buttons.h"

#include <algorithm>

namespace corvane {

std::vector<uint8_t> build_mouse_button_map(std::span<const uint8_t> key_table, size_t key_count) {
  std::vector<uint8_t> map(kMouseButtonTable.size(), kNoMouseButton);
  // An incomplete record at the end is left out: 10 bytes hold 3 keys, even if key_count is
  // larger.
  const size_t keys = std::min(key_count, key_table.size() / 3);
  for (size_t b = 0; b < kMouseButtonTable.size(); ++b) {
    for (size_t k = 0; k < keys; ++k) {
      if (KeyCode{key_table[3 * k], key_table[3 * k + 1], key_table[3 * k + 2]} == kMouseButtonTable[b]) {
        map[b] = static_cast<uint8_t>(k);
        break;
      }
    }
  }
  return map;
}

}  // namespace corvane
