/*
 * Turns the raw information block into named fields by fixed byte offsets, scaling where a unit is
 * needed.
 */
#include "device/device_info.h"

namespace corvane {
namespace {
// Low byte first: 0x40, 0x1F gives 0x1F40, or 8000. `at` must be at most 35.
uint16_t le16(std::span<const uint8_t, kDeviceInfoSize> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
}  // namespace

DeviceInfo decode_device_info(std::span<const uint8_t, kDeviceInfoSize> b) {
  DeviceInfo info;
  info.key_count = b[5];
  info.macro_memory_bytes = b[6] * 128u;
  info.sensor_id = le16(b, 9);
  info.dpi_step = b[11];
  info.dpi_positions = le16(b, 12);
  info.min_dpi = le16(b, 14);
  info.screen_width = b[31];
  info.screen_height = b[32];
  info.screen_parameter = b[34];
  info.screen_frame_limit = b[35];
  info.screen_rotated = b[36] != 0;
  return info;
}

}  // namespace corvane
