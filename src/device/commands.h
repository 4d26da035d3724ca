// The command set: each function fills frames, walks long data in chunks,
// runs one exchange per frame under the command's lock, maps the reply
// status and copies read data back. Results are those of result_codes.h.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "device/device_link.h"

namespace corvane {

enum class Command : uint8_t {
  begin_config = 0x01,
  end_config = 0x02,
  read_device_info = 0x03,
  read_config_block = 0x05,
  write_config_block = 0x06,
  read_key_table = 0x07,
  write_key_table = 0x09,
  read_indexed_block = 0x0A,
  write_indexed_block = 0x0B,
  stream_light_frame = 0x12,
  write_macro_memory = 0x15,
  write_recoil_data = 0x17,
  read_status = 0x1A,
  read_key_attributes = 0x1B,
  host_lighting_on = 0x1C,
  write_screen_data = 0x21,
  prepare_screen_upload = 0x23,
  query_wireless = 0xAA,
};

inline constexpr size_t kDeviceInfoSize = 37;
inline constexpr uint8_t kRecoilChunkSize = 56;
inline constexpr uint32_t kKeyTableBlockStride = 512;

// The progress window's message for screen uploads: (0, percent) after each
// chunk, (1, 0) after the last one.
inline constexpr unsigned kUploadProgressMessage = 0x4901;
using UploadProgress = std::function<void(int wparam, int lparam)>;

int begin_config(DeviceLink& link);
int end_config(DeviceLink& link, int unused = 0);
// Copies the 37 bytes into `info` only when every chunk succeeded.
int read_device_info(DeviceLink& link, std::span<uint8_t, kDeviceInfoSize> info);
int read_config_block(DeviceLink& link, std::span<uint8_t> buffer, uint32_t base);
int write_config_block(DeviceLink& link, std::span<const uint8_t> data, uint32_t base);
// Block-size bytes (see DeviceLink::set_block_size); `buffer` must hold them.
int read_key_table(DeviceLink& link, std::span<uint8_t> buffer);
// Block-size bytes at index × 512; index 1 or more is refused with -201.
int write_key_table(DeviceLink& link, std::span<const uint8_t> data, int block_index);
int read_indexed_block(DeviceLink& link, std::span<uint8_t> buffer, uint32_t index, uint32_t stride);
int write_indexed_block(DeviceLink& link, std::span<const uint8_t> data, uint32_t index, uint32_t stride);
// Chunks are dropped, not queued, while another exchange is running.
int stream_light_frame(DeviceLink& link, std::span<const uint8_t> data);
int write_macro_memory(DeviceLink& link, std::span<const uint8_t> data);
int write_recoil_data(DeviceLink& link, std::span<const uint8_t> data);
// `buffer.size()` bytes (at most 56) from the status area at `address`.
int read_status(DeviceLink& link, std::span<uint8_t> buffer, uint16_t address);
// Block-size / 3 bytes.
int read_key_attributes(DeviceLink& link, std::span<uint8_t> buffer);
int host_lighting_on(DeviceLink& link);
// Pauses 500 ms after the chunk at offset 0 so the device can erase its screen
// memory. `cancelled` is asked after each chunk but the last: when it says yes
// the walk ends there with result::kCancelled.
int write_screen_data(DeviceLink& link, std::span<const uint8_t> data, const UploadProgress& progress,
                      const std::function<bool()>& cancelled = {});
int prepare_screen_upload(DeviceLink& link);
// True on the cable; through the receiver only when the device says it is there.
bool query_wireless(DeviceLink& link);

}  // namespace corvane
