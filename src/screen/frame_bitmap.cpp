/*
 * Encodes a frame as an uncompressed Windows bitmap in memory and hands the bytes to the file
 * writer in one piece.
 */
#include "screen/frame_bitmap.h"

#include <string_view>

#include "platform/log.h"
#include "profile/json_file.h"

namespace corvane {
namespace {

// Bitmap fields are little-endian: 0x1234 is stored as 34 12, whatever the host's byte order.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  put16(out, at, v);
  put16(out, at + 2, v >> 16);
}

}  // namespace

std::vector<uint8_t> encode_frame_bitmap(const ScreenFrame& frame) {
  // Four bytes per pixel make each row a multiple of four, so the format's row padding is not
  // needed. A 2 x 2 frame has 8-byte rows, a 16-byte image and a 70-byte file.
  const uint32_t row_bytes = 4u * static_cast<uint32_t>(frame.width);
  const uint32_t image_size = row_bytes * static_cast<uint32_t>(frame.height);
  // Header fields not set below keep this zero fill; for the compression field at offset 30 it
  // means uncompressed.
  std::vector<uint8_t> out(kBitmapHeaderSize + image_size, 0);
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, kBitmapHeaderSize + image_size);
  put32(out, 10, kBitmapHeaderSize);
  put32(out, 14, 40);
  put32(out, 18, static_cast<uint32_t>(frame.width));
  put32(out, 22, static_cast<uint32_t>(-frame.height));  // negative: rows run top down
  put16(out, 26, 1);
  put16(out, 28, 32);
  put32(out, 34, image_size);
  for (size_t i = 0; i < frame.size(); ++i) {
    const Rgb c = frame.shown(i);
    uint8_t* p = out.data() + kBitmapHeaderSize + 4 * i;
    p[0] = c.blue;
    p[1] = c.green;
    p[2] = c.red;
    p[3] = 255;
  }
  return out;
}

bool write_frame_bitmap(const std::filesystem::path& path, const ScreenFrame& frame) {
  const std::vector<uint8_t> bytes = encode_frame_bitmap(frame);
  if (!JsonFile::WriteBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path)) {
    log::debug("Could not create file: " + path.string());
    return false;
  }
  log::debug("Bitmap saved to: " + path.string());
  return true;
}

}  // namespace corvane
