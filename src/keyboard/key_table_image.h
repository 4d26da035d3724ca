// The key table a keyboard or mouse receives: 3 bytes per device key, built
// from the table read at attach and the key list through the key position
// map. Macro keys carry the macro's slot in the uploaded macro image instead
// of the program's macro number; keys bound to macros that no longer exist
// go out with their default code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "keyboard/key_positions.h"
#include "profile/profile_records.h"

namespace corvane {

bool is_macro_code(AssignmentCode code);

// The distinct macro numbers the keys use, in the order the keys first use
// them; a key counts when it has a device key (`position_map[i]` is not
// `no_key`) and its macro exists (number below `macro_count`). A macro's
// place in this list is its slot on the device.
std::vector<int> macro_upload_list(std::span<const KeyAssignRecord> keys, std::span<const uint8_t> position_map,
                                   size_t macro_count, uint8_t no_key = kNoDeviceKey);

// `size` bytes: `base` (zeros beyond it), then for each key i with a device
// key k = position_map[i] whose record fits the table, bytes 3k..3k+2 := the
// key's code (macros translated, missing macros replaced by the default).
std::vector<uint8_t> build_key_table_image(std::span<const uint8_t> base, size_t size,
                                           std::span<const uint8_t> position_map,
                                           std::span<const KeyAssignRecord> keys, size_t macro_count,
                                           uint8_t no_key = kNoDeviceKey);

// Keys bound to a macro whose number is not below `macro_count` get their
// default code back. True when any key changed.
bool reset_missing_macro_keys(std::vector<KeyAssignRecord>& keys, size_t macro_count);

}  // namespace corvane
