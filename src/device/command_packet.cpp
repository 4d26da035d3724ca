#include "device/command_packet.h"

#include <algorithm>
#include <numeric>

namespace corvane {

uint16_t frame_checksum(std::span<const uint8_t, kFrameSize> frame) {
  const unsigned sum = std::accumulate(frame.begin() + 3, frame.end(), 0u);
  return static_cast<uint16_t>(sum);
}

CommandPacket::CommandPacket(uint8_t command) {
  bytes_[0] = kCommandReportId;
  bytes_[3] = command;
}

void CommandPacket::set_offset(uint32_t offset) {
  bytes_[5] = static_cast<uint8_t>(offset);
  bytes_[6] = static_cast<uint8_t>(offset >> 8);
}

void CommandPacket::set_offset24(uint32_t offset) {
  set_offset(offset);
  bytes_[7] = static_cast<uint8_t>(offset >> 16);
}

void CommandPacket::set_payload(std::span<const uint8_t> payload) {
  const size_t n = std::min(payload.size(), kMaxPayload);
  std::copy_n(payload.begin(), n, bytes_.begin() + kPayloadOffset);
}

const Frame& CommandPacket::finish() {
  const uint16_t sum = frame_checksum(bytes_);
  bytes_[1] = static_cast<uint8_t>(sum);
  bytes_[2] = static_cast<uint8_t>(sum >> 8);
  return bytes_;
}

}  // namespace corvane
