// Pictures and folders the screen tests make for themselves.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "profile/scratch_folder.h"
#include "screen/screen_geometry.h"

namespace corvane::test {

inline constexpr ScreenGeometry kScreen{240, 135, false, 80};

// A solid picture of one colour (blue, green, red) written with OpenCV.
inline std::filesystem::path write_png(const std::filesystem::path& path, int width, int height, cv::Scalar bgr) {
  cv::imwrite(path.string(), cv::Mat(height, width, CV_8UC3, bgr));
  return path;
}

// An XVID video of `frames` solid frames, frame i of blue level i * 10.
inline bool write_video(const std::filesystem::path& path, int frames, int width = 64, int height = 36) {
  cv::VideoWriter w(path.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), 10,
                    cv::Size(width, height), true);
  for (int i = 0; i < frames; ++i) w.write(cv::Mat(height, width, CV_8UC3, cv::Scalar(i * 10, 0, 0)));
  return w.isOpened();
}

// A 4 x 3 GIF of three frames: red, blue, green (OpenCV writes no GIF).
inline constexpr std::array<uint8_t, 123> kThreeFrameGif{
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x03, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41,
    0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x03,
    0x00, 0x00, 0x02, 0x03, 0x84, 0x8f, 0x56, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x03, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x03, 0x84, 0x8f,
    0x56, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x03,
    0x00, 0x80, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x84, 0x8f, 0x56, 0x00, 0x3b};

inline std::filesystem::path write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// A target no one can write, not even root: a non-empty folder where the file should be.
inline void block_file(const std::filesystem::path& path) {
  std::filesystem::remove(path);
  std::filesystem::create_directories(path / "blocked");
}

}  // namespace corvane::test
