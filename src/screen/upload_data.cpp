/*
 * Frames become the byte stream for the screen memory: each shown pixel is packed into two bytes
 * and each frame is then filled up to whole pages. Padding is counted from where the frame began
 * in the output, so frames can be appended one after another. The hex form is a plain text copy of
 * such bytes.
 */
#include "screen/upload_data.h"

namespace corvane {

uint16_t rgb565(Rgb c) {
  // Red 255, green 128, blue 8 give 31, 32 and 1, packed as 0xFC01.
  return static_cast<uint16_t>((c.red / 8) << 11 | (c.green / 4) << 5 | (c.blue >> 3));
}

// 240 x 135 pixels take 64800 bytes, which becomes 2 pages or 65536; 0 stays 0.
size_t padded_frame_size(size_t bytes) { return (bytes + kScreenPageSize - 1) / kScreenPageSize * kScreenPageSize; }

void append_frame_upload_data(const ScreenFrame& frame, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  out.reserve(start + padded_frame_size(2 * frame.size()));
  for (size_t i = 0; i < frame.size(); ++i) {
    const uint16_t v = rgb565(frame.shown(i));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
  }
  out.resize(start + padded_frame_size(out.size() - start), 0xFF);
}

std::vector<uint8_t> frame_upload_data(const ScreenFrame& frame) {
  std::vector<uint8_t> out;
  append_frame_upload_data(frame, out);
  return out;
}

std::vector<uint8_t> frames_upload_data(std::span<const ScreenFrame> frames) {
  std::vector<uint8_t> out;
  for (const ScreenFrame& f : frames) append_frame_upload_data(f, out);
  return out;
}

std::string upload_data_hex(std::span<const uint8_t> data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(2 * data.size(), '0');
  for (size_t i = 0; i < data.size(); ++i) {
    text[2 * i] = kDigits[data[i] >> 4];
    text[2 * i + 1] = kDigits[data[i] & 0x0F];
  }
  return text;
}

}  // namespace corvane
