// What the keyboard's screen takes: 16-bit colour, high byte first, each
// frame padded with 0xFF to a whole number of 32768-byte pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/screen_frame.h"

namespace corvane {

inline constexpr size_t kScreenPageSize = 32768;

uint16_t rgb565(Rgb colour);
// The next multiple of 32768 (the size itself when it already is one).
size_t padded_frame_size(size_t bytes);
// One frame as shown (invert marks applied).
std::vector<uint8_t> frame_upload_data(const ScreenFrame& frame);
void append_frame_upload_data(const ScreenFrame& frame, std::vector<uint8_t>& out);
std::vector<uint8_t> frames_upload_data(std::span<const ScreenFrame> frames);
// Two lowercase hex digits per byte, no separators ("data.txt").
std::string upload_data_hex(std::span<const uint8_t> data);

}  // namespace corvane
