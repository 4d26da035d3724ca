/*
 * Builds the key table bytes for the device and keeps macro references valid. macro_upload_list
 * fixes the slot order, and build_key_table_image calls it with the same arguments to turn macro
 * numbers into slots, so the macros must be uploaded in that same order.
 */
#include "keyboard/key_table_image.h"

#include <algorithm>

#include "keyboard/assignment_tables.h"

namespace corvane {

bool is_macro_code(AssignmentCode code) {
  return code.kind == assign_kind::macro_repeat || code.kind == assign_kind::macro_cycle;
}

std::vector<int> macro_upload_list(std::span<const KeyAssignRecord> keys, std::span<const uint8_t> position_map,
                                   size_t macro_count, uint8_t no_key) {
  std::vector<int> list;
  for (size_t i = 0; i < keys.size() && i < position_map.size(); ++i) {
    const AssignmentCode code = keys[i].current;
    if (position_map[i] == no_key || !is_macro_code(code) || code.byte1 >= macro_count) continue;
    // Adds each macro once, at its first use; the position in the list is the slot.
    if (std::find(list.begin(), list.end(), code.byte1) == list.end()) list.push_back(code.byte1);
  }
  return list;
}

std::vector<uint8_t> build_key_table_image(std::span<const uint8_t> base, size_t size,
                                           std::span<const uint8_t> position_map,
                                           std::span<const KeyAssignRecord> keys, size_t macro_count,
                                           uint8_t no_key) {
  std::vector<uint8_t> image(size, 0);
  std::copy_n(base.begin(), std::min(base.size(), size), image.begin());
  const std::vector<int> slots = macro_upload_list(keys, position_map, macro_count, no_key);
  for (size_t i = 0; i < keys.size() && i < position_map.size(); ++i) {
    const size_t k = position_map[i];
    // Skips a key whose three bytes would not all fit: with size 300, key 99 ends at byte 299 and
    // key 100 is left out.
    if (position_map[i] == no_key || 3 * k + 2 >= size) continue;
    AssignmentCode code = keys[i].current;
    if (is_macro_code(code)) {
      if (code.byte1 >= macro_count) {
        code = keys[i].fallback;
      } else {
        // If the keys use macros 7, 2, 7, the list is {7, 2} and macro 2 becomes slot 1. The
        // search finds its entry because the list was built under the same conditions.
        code.byte1 = static_cast<uint8_t>(std::find(slots.begin(), slots.end(), code.byte1) - slots.begin());
      }
    }
    image[3 * k] = code.kind;
    image[3 * k + 1] = code.byte1;
    image[3 * k + 2] = code.byte2;
  }
  return image;
}

bool reset_missing_macro_keys(std::vector<KeyAssignRecord>& keys, size_t macro_count) {
  bool changed = false;
  for (KeyAssignRecord& key : keys) {
    // The comparison with the default keeps `changed` false when resetting would alter nothing.
    if (is_macro_code(key.current) && key.current.byte1 >= macro_count && key.current != key.fallback) {
      key.current = key.fallback;
      changed = true;
    }
  }
  return changed;
}

}  // namespace corvane
