// The map from the program's key positions (or mouse buttons) to the
// device's own key order, kept once it was learned from a device that still
// held its factory codes.
//
// The map is found by looking for each position's factory code in the key
// table the device reports. That only works while the table holds factory
// codes: once this program wrote a remapped table (A -> B), the next read
// finds B where A was, and a map built from it would send later writes to
// the wrong keys. The device's key order itself never changes, so the map
// learned the first time is kept in the user's data per device model and key
// count, and used at every later attach (after a re-plug, a restart, on any
// profile). Without a kept map, or with one that does not fit the device (a
// malformed file, another key count, a key past the device's keys), the map
// is built from the table as before and kept from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

inline constexpr const char* kLearnedKeyMapFileName = "KeyPositionMap.json";

struct KeyMapModel {
  uint16_t vid = 0;
  uint16_t pid = 0;
  size_t key_count = 0;   // device keys the map may point at
  size_t positions = 0;   // entries of the map
  uint8_t no_key = 0xFF;  // the entry of a position without a device key
};

// The map kept for `model` in `file`; nullopt when there is none or it does
// not fit the model.
std::optional<std::vector<uint8_t>> read_learned_key_map(const std::filesystem::path& file, const KeyMapModel& model);
// Keeps `map` for `model` in `file` beside the maps of other models.
bool write_learned_key_map(const std::filesystem::path& file, const KeyMapModel& model, std::span<const uint8_t> map);

// The map to use at attach: the kept one when there is one, else `built`
// (found in the table just read), which is kept from now on.
std::vector<uint8_t> settle_key_map(const std::filesystem::path& file, const KeyMapModel& model,
                                    std::vector<uint8_t> built);

}  // namespace corvane
