// The device's side of the command protocol: one physical device's memory and
// the way its firmware answers a 64-byte command frame. It knows nothing of
// how frames arrive, so the simulator backend and a stand-alone device program
// can both serve it. Not locked: its owner serialises calls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/sim_devices.h"

namespace corvane {

using SimReport = std::array<uint8_t, 64>;

// Reply status byte (byte 7).
inline constexpr uint8_t kSimStatusOk = 0x00;
inline constexpr uint8_t kSimStatusRejected = 0xFF;    // bad checksum, unknown command, bad length
inline constexpr uint8_t kSimStatusOutOfRange = 0xFE;  // offset or length beyond the memory

inline constexpr int kSimInfoSize = 37;
inline constexpr int kSimMaxPayload = 56;

enum class SimRegion : uint8_t {
  info,            // 0x03
  key_table,       // 0x07 / 0x09
  key_attributes,  // 0x1B
  config,          // 0x05 / 0x06
  status,          // 0x1A
  colours,         // 0x0A / 0x0B
  frame,           // 0x12
  macro,           // 0x15
  recoil,          // 0x17
  screen,          // 0x21
};

// 16-bit sum of bytes 3..63, the value a frame carries in bytes 1-2.
uint16_t sim_frame_checksum(std::span<const uint8_t, 64> frame);

class SimFirmware {
 public:
  explicit SimFirmware(SimDeviceSpec spec);

  const SimDeviceSpec& spec() const { return spec_; }

  // Answers one command frame (report ID byte first) as the device does over
  // its cable. A frame that is not exactly 64 bytes is rejected.
  SimReport answer(std::span<const uint8_t> frame);

  std::span<uint8_t> region(SimRegion r);
  std::span<const uint8_t> region(SimRegion r) const;

  uint8_t current_profile() const;
  void set_current_profile(uint8_t index);

  bool host_lighting() const { return host_lighting_; }
  bool in_configuration() const { return in_configuration_; }
  int begin_count() const { return begin_count_; }
  int end_count() const { return end_count_; }
  int screen_prepare_count() const { return screen_prepare_count_; }
  int frames_answered() const { return frames_answered_; }

 private:
  std::vector<uint8_t>& memory(SimRegion r);
  uint8_t read(SimRegion r, uint32_t offset, uint32_t length, SimReport& reply);
  uint8_t write(SimRegion r, uint32_t offset, std::span<const uint8_t> payload);

  SimDeviceSpec spec_;
  std::vector<uint8_t> info_;
  std::vector<uint8_t> key_table_;
  std::vector<uint8_t> key_attributes_;
  std::vector<uint8_t> config_;
  std::vector<uint8_t> status_;
  std::vector<uint8_t> colours_;
  std::vector<uint8_t> frame_;
  std::vector<uint8_t> macro_;
  std::vector<uint8_t> recoil_;
  std::vector<uint8_t> screen_;  // allocated at the first prepare or write
  bool host_lighting_ = false;
  bool in_configuration_ = false;
  int begin_count_ = 0;
  int end_count_ = 0;
  int screen_prepare_count_ = 0;
  int frames_answered_ = 0;
};

// The receiver relays frames to its wireless device. While the device sleeps
// every frame is answered by the receiver itself with code 0xAA; command 0xAA
// asks the receiver whether the device is awake (byte 8 = 0xFF when it is).
SimReport sim_receiver_answer(SimFirmware& device, bool device_awake, std::span<const uint8_t> frame);

}  // namespace corvane
