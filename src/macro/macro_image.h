// The image a keyboard or mouse keeps its macros in (recoil tables use the
// same layout), little-endian: magic AA 55, total length, block count, ten
// zero bytes, one 16-bit offset per block, then the blocks. A block is its
// event count, two zero bytes and 4 bytes per event: delay (16 bits), type
// with the press bit, button.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "macro/macro_event.h"

namespace corvane {

inline constexpr uint16_t kMacroImageMagic = 0x55AA;
inline constexpr size_t kMacroImageHeaderSize = 16;
inline constexpr size_t kMacroBlockHeaderSize = 4;
inline constexpr size_t kMacroEventSize = 4;
// Byte 6 of the device information counts the macro memory in these.
inline constexpr size_t kMacroMemoryUnit = 128;

using MacroBlocks = std::vector<std::vector<MacroEvent>>;

std::array<uint8_t, kMacroEventSize> encode_macro_event(const MacroEvent& event);

// 16 + 2n + Σ (4 + 4 × events).
size_t macro_image_length(std::span<const std::vector<MacroEvent>> blocks);

// The whole image, exactly macro_image_length bytes.
std::vector<uint8_t> build_macro_image(std::span<const std::vector<MacroEvent>> blocks);

// The device's macro memory in bytes, from its information block.
size_t macro_capacity(std::span<const uint8_t> device_info);

// 0 when an image of `length` bytes fits `capacity`; otherwise about how many
// events are too many: (length − capacity) / 4 + 1.
int macro_overflow(size_t length, size_t capacity);

}  // namespace corvane
