// The mouse pad's 21-byte settings block: the lighting bytes (1 mode,
// 2 brightness, 3 speed, 4 direction, 5 multicolour, 6-8 colour). The pad's
// object keeps it with the mode as its list position and the speed as the
// speed step; the bytes sent carry the mode's value and 5 − speed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "profile/profile_records.h"

namespace corvane {

inline constexpr size_t kPadSettingsBlockSize = 21;
using PadSettingsBlock = std::array<uint8_t, kPadSettingsBlockSize>;

// The kept block with the lighting record in it.
void put_pad_lighting(PadSettingsBlock& kept, const LightInfoRecord& light);
LightInfoRecord pad_lighting(const PadSettingsBlock& kept);
// The bytes the pad gets for a kept block.
PadSettingsBlock pad_block_to_device(const PadSettingsBlock& kept, std::span<const int> mode_values);
// The kept form of the pad's bytes. Values out of range keep `previous`'s
// and are named in `faults`.
PadSettingsBlock pad_block_from_device(std::span<const uint8_t> device, const PadSettingsBlock& previous,
                                       std::span<const int> mode_values, std::vector<const char*>& faults);

}  // namespace corvane
