// What a device answers to the settings read (0x05), read back into the
// program: the input is the device's configuration memory (byte 0 the
// current on-board profile); the program reads the index, then the block at
// that index, and takes it as the keyboard's, the mouse's and the pad's
// settings over the profile's current values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "device/commands.h"
#include "keyboard/settings_block.h"
#include "mouse/mouse_settings_block.h"
#include "mouse/pad_settings_block.h"
#include "sim_device_link.h"

namespace {

using namespace corvane;

// Mode list values as the shipped lists give them (the last two modes have
// no byte of their own).
constexpr std::array<int, 22> kModeValues = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,   11,
                                             12, 13, 14, 15, 16, 17, 18, 19, 20, 0xFE, 0xFE};

// The block of one kind at the device's current profile, as the device objects read it.
std::vector<std::uint8_t> read_block(DeviceLink& link, std::size_t length, std::uint32_t stride) {
  std::array<std::uint8_t, 1> index{};
  if (read_config_block(link, index, 0) != 1) return {};
  std::vector<std::uint8_t> block(length, 0);
  if (read_config_block(link, block, index[0] * stride) != 1) return {};
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::SimDeviceLink device;
  device.load(SimRegion::config, std::span(data, size));
  DeviceLink& link = device.link;

  if (const auto block = read_block(link, kKeyboardSettingsBlockSize, 64); !block.empty()) {
    const KeyboardSettings current{};
    read_settings_block(std::span<const std::uint8_t, kKeyboardSettingsBlockSize>(block.data(), block.size()), current,
                        kModeValues);
  }
  if (const auto block = read_block(link, kMouseSettingsBlockSize, 128); !block.empty()) {
    const LightInfoRecord current{};
    read_mouse_settings_block(block, current, kModeValues);
  }
  if (const auto block = read_block(link, kPadSettingsBlockSize, 64); !block.empty()) {
    std::vector<const char*> faults;
    const PadSettingsBlock kept = pad_block_from_device(block, PadSettingsBlock{}, kModeValues, faults);
    pad_lighting(kept);
    pad_block_to_device(kept, kModeValues);
  }
  return 0;
}
