/*
 * Lays out macros as the byte image a device stores and checks its size against the device's
 * memory. The length is computed first and sizes the buffer, so the builder must advance by the
 * same header and event sizes that the length formula adds up.
 */
#include "macro/macro_image.h"

namespace corvane {
namespace {

// Low byte first; bits above 16 are lost, so values must stay below 65536.
void put16(std::vector<uint8_t>& out, size_t at, size_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// A press of type 10 with delay 300 (0x012C) starts 2C 01 8A, followed by the button.
std::array<uint8_t, kMacroEventSize> encode_macro_event(const MacroEvent& event) {
  return {static_cast<uint8_t>(event.delay), static_cast<uint8_t>(event.delay >> 8),
          static_cast<uint8_t>((event.type & kMacroTypeMask) | (event.down ? kMacroPressBit : 0)), event.button};
}

size_t macro_image_length(std::span<const std::vector<MacroEvent>> blocks) {
  size_t length = kMacroImageHeaderSize + 2 * blocks.size();
  for (const auto& block : blocks) length += kMacroBlockHeaderSize + kMacroEventSize * block.size();
  return length;
}

std::vector<uint8_t> build_macro_image(std::span<const std::vector<MacroEvent>> blocks) {
  const size_t length = macro_image_length(blocks);
  // The zero fill supplies the reserved bytes of the image header and of each block header, which
  // are not written below.
  std::vector<uint8_t> image(length, 0);
  put16(image, 0, kMacroImageMagic);
  put16(image, 2, length);
  put16(image, 4, blocks.size());
  size_t at = kMacroImageHeaderSize + 2 * blocks.size();
  for (size_t slot = 0; slot < blocks.size(); ++slot) {
    // Offsets count from the image start: with blocks of 1 and 2 events they are 20 and 28, and
    // the length is 40.
    put16(image, kMacroImageHeaderSize + 2 * slot, at);
    put16(image, at, blocks[slot].size());
    at += kMacroBlockHeaderSize;
    for (const MacroEvent& event : blocks[slot]) {
      const auto record = encode_macro_event(event);
      std::copy(record.begin(), record.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
      at += kMacroEventSize;
    }
  }
  return image;
}

size_t macro_capacity(std::span<const uint8_t> device_info) {
  return device_info.size() > 6 ? device_info[6] * kMacroMemoryUnit : 0;
}

int macro_overflow(size_t length, size_t capacity) {
  if (length <= capacity) return 0;
  // The added 1 keeps any excess from reading as a fit: 2 bytes over gives 1, 12 bytes over gives
  // 4.
  return static_cast<int>((length - capacity) / kMacroEventSize) + 1;
}

}  // namespace corvane
