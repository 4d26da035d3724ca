// The picture codec plug-in: pictures and videos through OpenCV. Read in
// colour, turned a quarter turn for a rotated screen, resized to the screen
// with nearest-neighbour sampling; written as a picture or an XVID video.
// OpenCV refuses some broken files by throwing: nothing thrown leaves here.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/picture_codec_abi.h"

namespace {

// Rotated screens take pictures a quarter turn: transpose, then flip about
// the horizontal axis.
void to_screen(const cv::Mat& bgr, const corvane_codec_screen& screen, bool rotate, corvane_codec_frame_sink sink,
               void* context) {
  cv::Mat picture = bgr;
  if (rotate && screen.rotated) {
    cv::Mat turned;
    cv::transpose(picture, turned);
    cv::flip(turned, picture, 0);
  }
  if (picture.cols != screen.width || picture.rows != screen.height) {
    cv::Mat sized;
    cv::resize(picture, sized, cv::Size(screen.width, screen.height), 0, 0, cv::INTER_NEAREST);
    picture = sized;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height) * 3);
  uint8_t* out = rgb.data();
  for (int y = 0; y < screen.height; ++y) {
    const cv::Vec3b* row = picture.ptr<cv::Vec3b>(y);
    for (int x = 0; x < screen.width; ++x) {
      *out++ = row[x][2];
      *out++ = row[x][1];
      *out++ = row[x][0];
    }
  }
  sink(context, rgb.data());
}

cv::Mat to_mat(int width, int height, const uint8_t* rgb) {
  cv::Mat m(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y) {
    cv::Vec3b* row = m.ptr<cv::Vec3b>(y);
    for (int x = 0; x < width; ++x, rgb += 3) row[x] = cv::Vec3b(rgb[2], rgb[1], rgb[0]);
  }
  return m;
}

// A PNG cut short: libpng would print its own "libpng error: Read Error"
// before OpenCV gives up, so such a file is refused unread. A whole PNG ends
// with its IEND chunk (a few stray bytes after it are allowed).
bool truncated_png(const char* path) {
  std::ifstream file(path, std::ios::binary);
  char head[8] = {};
  if (!file.read(head, sizeof head)) return false;
  if (std::memcmp(head, "\x89PNG\r\n\x1a\n", sizeof head) != 0) return false;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  const std::streamoff tail_size = std::min<std::streamoff>(size, 1024);
  std::vector<char> tail(static_cast<size_t>(tail_size));
  file.seekg(size - tail_size);
  if (!file.read(tail.data(), tail_size)) return true;
  return std::string_view(tail.data(), tail.size()).find("IEND") == std::string_view::npos;
}

// Only the picture formats the program offers (PNG, JPEG, BMP, GIF, WebP,
// TIFF) reach OpenCV: it tries every decoder it was built with on any file,
// and some of them (DICOM through GDCM) abort the process on a broken one.
bool offered_picture_format(const char* path) {
  std::ifstream file(path, std::ios::binary);
  char head[12] = {};
  file.read(head, sizeof head);
  const std::string_view h(head, static_cast<size_t>(file.gcount()));
  const auto starts = [&](std::string_view magic, size_t at = 0) { return h.substr(std::min(at, h.size())).starts_with(magic); };
  using namespace std::string_view_literals;
  return starts("\x89PNG\r\n\x1a\n"sv) || starts("\xFF\xD8\xFF"sv) || starts("BM"sv) || starts("GIF8"sv) ||
         (starts("RIFF"sv) && starts("WEBP"sv, 8)) || starts("II*\0"sv) || starts("MM\0*"sv);
}

int32_t read_picture(const char* path, const corvane_codec_screen* screen, int32_t rotate,
                     corvane_codec_frame_sink sink, void* context) {
  try {
    if (!offered_picture_format(path) || truncated_png(path)) return CORVANE_CODEC_UNREADABLE;
    const cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
    if (picture.empty()) return CORVANE_CODEC_UNREADABLE;
    to_screen(picture, *screen, rotate != 0, sink, context);
    return CORVANE_CODEC_OK;
  } catch (...) {
    return CORVANE_CODEC_UNREADABLE;
  }
}

int32_t read_animation(const char* path, const corvane_codec_screen* screen, int32_t max_frames, int32_t cut,
                       uint64_t max_pixels, corvane_codec_frame_sink sink, void* context) {
  try {
    cv::VideoCapture video(path, cv::CAP_FFMPEG);
    if (!video.isOpened()) return CORVANE_CODEC_UNREADABLE;
    const double pixels = video.get(cv::CAP_PROP_FRAME_WIDTH) * video.get(cv::CAP_PROP_FRAME_HEIGHT);
    if (pixels > static_cast<double>(max_pixels)) return CORVANE_CODEC_TOO_LARGE;
    int32_t frames = 0;
    cv::Mat frame;
    while (video.read(frame) && !frame.empty()) {
      if (frames >= max_frames) {
        if (cut) break;
        return CORVANE_CODEC_TOO_MANY_FRAMES;
      }
      if (frame.type() != CV_8UC3) return CORVANE_CODEC_UNREADABLE;
      to_screen(frame, *screen, true, sink, context);
      ++frames;
    }
    return frames > 0 ? CORVANE_CODEC_OK : CORVANE_CODEC_UNREADABLE;
  } catch (...) {
    return CORVANE_CODEC_UNREADABLE;
  }
}

int32_t write_picture(const char* path, int32_t width, int32_t height, const uint8_t* rgb) {
  try {
    return cv::imwrite(path, to_mat(width, height, rgb)) ? 1 : 0;
  } catch (...) {
    return 0;  // no encoder for the extension
  }
}

int32_t write_video(const char* path, int32_t width, int32_t height, const uint8_t* rgb, int32_t count, double fps) {
  try {
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), fps,
                           cv::Size(width, height), true);
    if (!writer.isOpened()) return 0;
    const size_t frame_bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    for (int32_t i = 0; i < count; ++i) writer.write(to_mat(width, height, rgb + static_cast<size_t>(i) * frame_bytes));
    writer.release();
    return 1;
  } catch (...) {
    return 0;
  }
}

constexpr corvane_picture_codec_table kTable{
    CORVANE_PICTURE_CODEC_VERSION, read_picture, read_animation, write_picture, write_video,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const corvane_picture_codec_table* corvane_picture_codec() {
  return &kTable;
}
