// The 37-byte information block a device answers to command 0x03, by field.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "device/commands.h"

namespace corvane {

struct DeviceInfo {
  uint8_t key_count = 0;          // byte 5: the key table is 3 × this long
  uint32_t macro_memory_bytes = 0;  // byte 6, in units of 128 bytes
  uint16_t sensor_id = 0;         // bytes 9-10
  uint8_t dpi_step = 0;           // byte 11
  uint16_t dpi_positions = 0;     // bytes 12-13
  uint16_t min_dpi = 0;           // bytes 14-15
  uint8_t screen_width = 0;       // byte 31
  uint8_t screen_height = 0;      // byte 32
  uint8_t screen_parameter = 0;   // byte 34
  uint8_t screen_frame_limit = 0; // byte 35
  bool screen_rotated = false;    // byte 36

  uint32_t max_dpi() const { return static_cast<uint32_t>(dpi_step) * dpi_positions; }
  // The block size the key table needs; over 512 the device cannot be served.
  uint32_t key_table_size() const { return 3u * key_count; }
};

DeviceInfo decode_device_info(std::span<const uint8_t, kDeviceInfoSize> block);

}  // namespace corvane
