// The frame bitmap file: a 32-bit top-down Windows bitmap (54 bytes of
// headers, then blue, green, red, alpha 255 per pixel).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "screen/screen_frame.h"

namespace corvane {

inline constexpr uint32_t kBitmapHeaderSize = 54;

// The frame as shown (invert marks applied).
std::vector<uint8_t> encode_frame_bitmap(const ScreenFrame& frame);
// Replaces the file atomically; the diagnostic stream says how it went.
bool write_frame_bitmap(const std::filesystem::path& path, const ScreenFrame& frame);

}  // namespace corvane
