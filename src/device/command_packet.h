// The 64-byte frames of the configuration protocol. A request carries report
// ID 0x04, a 16-bit checksum of bytes 3..63, the command, the payload length,
// the offset and up to 56 payload bytes; the reply echoes the command and
// carries a status byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

inline constexpr size_t kFrameSize = 64;
inline constexpr size_t kPayloadOffset = 8;
inline constexpr size_t kMaxPayload = kFrameSize - kPayloadOffset;  // 56
inline constexpr uint8_t kCommandReportId = 0x04;

using Frame = std::array<uint8_t, kFrameSize>;

// Sum of bytes 3..63 as an unsigned integer, truncated to 16 bits.
uint16_t frame_checksum(std::span<const uint8_t, kFrameSize> frame);

class CommandPacket {
 public:
  explicit CommandPacket(uint8_t command);

  // Payload length of this frame (0..56).
  void set_length(uint8_t length) { bytes_[4] = length; }
  // 16-bit offset in bytes 5-6.
  void set_offset(uint32_t offset);
  // 24-bit offset in bytes 5, 6 and 7 (screen data only).
  void set_offset24(uint32_t offset);
  // Copies up to 56 bytes from byte 8 on.
  void set_payload(std::span<const uint8_t> payload);
  // Fills bytes 1-2; call last.
  const Frame& finish();

  const Frame& bytes() const { return bytes_; }
  uint8_t command() const { return bytes_[3]; }

 private:
  Frame bytes_{};
};

class ReplyPacket {
 public:
  Frame& bytes() { return bytes_; }
  const Frame& bytes() const { return bytes_; }
  uint8_t command() const { return bytes_[3]; }
  uint8_t status() const { return bytes_[7]; }
  std::span<const uint8_t> payload() const { return std::span(bytes_).subspan(kPayloadOffset); }

 private:
  Frame bytes_{};
};

}  // namespace corvane
