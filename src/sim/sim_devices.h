// Simulated devices declared as plain data. A test that needs a variant
// (an old firmware version, a bigger key count, no receiver) copies a factory
// spec and changes a field; no device is a class of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/supported_interfaces.h"

namespace corvane {

enum class SimDeviceKind : uint8_t { keyboard, mouse, mouse_pad, headset };

// How a connection reaches the device: its own cable, or the 2.4 GHz receiver.
enum class SimLinkKind : uint8_t { cable, receiver };

// One 3-byte key record as the device keeps it: kind, byte 1, byte 2.
struct SimKeyCode {
  uint8_t kind = 0;
  uint8_t byte1 = 0;
  uint8_t byte2 = 0;
  friend bool operator==(const SimKeyCode&, const SimKeyCode&) = default;
};

struct SimDeviceSpec {
  std::string name{};  // word of the locator: "sim:<name>-cable-<n>"
  SimDeviceKind kind = SimDeviceKind::keyboard;

  // USB identities of the two connections; a product ID of 0 means the
  // device has no such connection.
  uint16_t vendor_id = 0x320F;
  uint16_t cable_product_id = 0;
  uint16_t cable_version = 0;
  uint16_t receiver_product_id = 0;
  uint16_t receiver_version = 0;
  int interface_number = 1;

  // The information block (37 bytes) is composed from these fields; bytes
  // without a field are 0.
  uint8_t key_count = 0;         // byte 5: keys (or LEDs) in the key table
  uint8_t macro_units = 0;       // byte 6: macro memory in 128-byte units
  uint16_t sensor_id = 0;        // bytes 9-10
  uint8_t dpi_step = 0;          // byte 11
  uint16_t dpi_positions = 0;    // bytes 12-13
  uint16_t min_dpi = 0;          // bytes 14-15
  uint8_t screen_width = 0;      // byte 31
  uint8_t screen_height = 0;     // byte 32
  uint8_t screen_parameter = 0;  // byte 34
  uint8_t screen_frame_limit = 0;  // byte 35
  bool screen_rotated = false;   // byte 36

  // Factory key table in the device's own key order (3 bytes per key) and one
  // attribute byte per key. Memory beyond the factory keys reads as zeros.
  std::vector<SimKeyCode> factory_keys{};
  std::vector<uint8_t> key_attributes{};
  uint16_t key_memory_size = 512;  // one key-table block; 0x1B covers a third of it

  // Configuration memory: `config_profiles` on-board profile blocks
  // `config_stride` bytes apart, each starting as `config_defaults`. Byte 0 of
  // the memory (byte 0 of block 0) is the current on-board profile index.
  uint16_t config_stride = 64;
  uint8_t config_profiles = 4;
  std::vector<uint8_t> config_defaults{};

  std::array<uint8_t, 6> status{};  // answered to 0x1A at address 0

  // Sizes of the other memories; 0 means the device has none and refuses the
  // command that writes it.
  uint32_t colour_memory_size = 0;  // 0x0A/0x0B: index × stride + position
  uint32_t frame_memory_size = 0;   // 0x12: the last streamed lighting frame
  uint32_t recoil_memory_size = 0;  // 0x17
  uint32_t screen_memory_size = 0;  // 0x21, 24-bit offsets

  uint32_t macro_capacity() const { return macro_units * 128u; }
};

// The keyboard with the small screen: cable 0x511B, receiver 0x511C.
SimDeviceSpec sim_keyboard_spec();
// The mouse: cable 0x221C, receiver 0x221D.
SimDeviceSpec sim_mouse_spec();
// The mouse pad: cable 0x1004 only.
SimDeviceSpec sim_mouse_pad_spec();

// The headset: cable 0x6533 on interface 3. Its LED drivers take 17-byte
// output reports (report ID 0xFF) on the consumer-control collection.
SimDeviceSpec sim_headset_spec();
// The headset row's identity that finds the simulated headset.
HeadsetIdentity sim_headset_identity();

// Codes a device sends on its sync collection.
namespace sim_sync {
inline constexpr uint16_t settings_changed = 0x0401;
inline constexpr uint16_t onboard_changed = 0x0402;
inline constexpr uint16_t mouse_click = 0x0403;
inline constexpr uint16_t key_press = 0x0500;    // | LED number
inline constexpr uint16_t key_release = 0x0600;  // | LED number
inline constexpr uint16_t profile = 0x1000;      // | profile index
inline constexpr uint16_t profile_and_value = 0x1100;  // | value << 4 | profile index
}  // namespace sim_sync

}  // namespace corvane
