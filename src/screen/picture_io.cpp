#include "screen/picture_io.h"

#include <unistd.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <array>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "profile/temp_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

uint32_t be16(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// JPEG: the first start-of-frame segment carries the size.
std::optional<PictureSize> jpeg_size(std::ifstream& in) {
  in.seekg(2);
  std::array<uint8_t, 9> seg{};
  for (int segments = 0; segments < 4096; ++segments) {
    if (!in.read(reinterpret_cast<char*>(seg.data()), 4)) return std::nullopt;
    if (seg[0] != 0xFF) return std::nullopt;
    const uint8_t marker = seg[1];
    const uint32_t length = be16(seg.data() + 2);
    const bool start_of_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (start_of_frame) {
      if (!in.read(reinterpret_cast<char*>(seg.data()), 5)) return std::nullopt;
      return PictureSize{be16(seg.data() + 3), be16(seg.data() + 1)};
    }
    if (length < 2) return std::nullopt;
    in.seekg(length - 2, std::ios::cur);
  }
  return std::nullopt;
}

// Rotated screens take pictures a quarter turn: transpose, then flip about
// the horizontal axis.
std::vector<Rgb> to_screen(const cv::Mat& bgr, const ScreenGeometry& g, bool rotate) {
  cv::Mat picture = bgr;
  if (rotate && g.rotated) {
    cv::Mat turned;
    cv::transpose(picture, turned);
    cv::flip(turned, picture, 0);
  }
  if (picture.cols != g.width || picture.rows != g.height) {
    cv::Mat sized;
    cv::resize(picture, sized, cv::Size(g.width, g.height), 0, 0, cv::INTER_NEAREST);
    picture = sized;
  }
  std::vector<Rgb> out(g.pixel_count());
  for (int y = 0; y < g.height; ++y) {
    const cv::Vec3b* row = picture.ptr<cv::Vec3b>(y);
    for (int x = 0; x < g.width; ++x)
      out[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] = {row[x][2], row[x][1],
                                                                                             row[x][0]};
  }
  return out;
}

cv::Mat to_mat(const ScreenFrame& frame) {
  cv::Mat m(frame.height, frame.width, CV_8UC3);
  for (int y = 0; y < frame.height; ++y) {
    cv::Vec3b* row = m.ptr<cv::Vec3b>(y);
    for (int x = 0; x < frame.width; ++x) {
      const Rgb c = frame.shown(static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x));
      row[x] = cv::Vec3b(c.blue, c.green, c.red);
    }
  }
  return m;
}

bool readable_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

// A temporary file beside `path` with the same extension, so the encoder
// OpenCV picks is the one the user asked for; renamed over `path` when done.
fs::path temp_beside(const fs::path& path) {
  RemoveStaleTempFiles(path.has_parent_path() ? path.parent_path() : fs::path("."));
  return TempFileBeside(path, path.stem().string(), path.extension().string());
}

PictureError finish_temp(const fs::path& temp, const fs::path& path, bool written) {
  std::error_code ec;
  if (written) fs::rename(temp, path, ec);
  if (!written || ec) {
    fs::remove(temp, ec);
    log::warning(log::Fault::system, "cannot write " + path.string());
    return PictureError::write_failed;
  }
  return PictureError::none;
}

}  // namespace

std::optional<PictureSize> picture_header_size(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<uint8_t, 26> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
  static constexpr std::array<uint8_t, 8> kPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::equal(kPng.begin(), kPng.end(), h.begin())) return PictureSize{be32(&h[16]), be32(&h[20])};
  if (h[0] == 'G' && h[1] == 'I' && h[2] == 'F') return PictureSize{le16(&h[6]), le16(&h[8])};
  if (h[0] == 'B' && h[1] == 'M') {
    if (le32(&h[14]) == 12) return PictureSize{le16(&h[18]), le16(&h[20])};
    const auto width = static_cast<int32_t>(le32(&h[18]));
    const auto height = static_cast<int32_t>(le32(&h[22]));
    return PictureSize{static_cast<uint64_t>(std::abs(static_cast<int64_t>(width))),
                       static_cast<uint64_t>(std::abs(static_cast<int64_t>(height)))};
  }
  if (h[0] == 0xFF && h[1] == 0xD8) return jpeg_size(in);
  return std::nullopt;
}

// What can be told before decoding: a file we may read, a screen to fit, and
// a size the header gives that is not absurd.
static PictureError check_input(const fs::path& path, const ScreenGeometry& geometry) {
  if (!geometry.usable() || !readable_file(path)) return PictureError::unreadable;
  if (const auto size = picture_header_size(path); size && size->width * size->height > kMaxPicturePixels)
    return PictureError::too_large;
  return PictureError::none;
}

PictureRead read_picture(const fs::path& path, const ScreenGeometry& geometry, bool rotate) {
  PictureRead result;
  result.error = check_input(path, geometry);
  if (result.error != PictureError::none) return result;
  cv::Mat picture;
  try {
    picture = cv::imread(path.string(), cv::IMREAD_COLOR);
  } catch (const cv::Exception&) {
    picture.release();  // OpenCV refuses some broken files by throwing
  }
  if (picture.empty()) {
    result.error = PictureError::unreadable;
    return result;
  }
  result.frames.push_back(to_screen(picture, geometry, rotate));
  return result;
}

PictureRead read_animation(const fs::path& path, const ScreenGeometry& geometry, int max_frames, bool cut) {
  PictureRead result;
  result.error = check_input(path, geometry);
  if (result.error != PictureError::none) return result;
  try {
    cv::VideoCapture video(path.string(), cv::CAP_FFMPEG);
    if (!video.isOpened()) {
      result.error = PictureError::unreadable;
      return result;
    }
    const double pixels = video.get(cv::CAP_PROP_FRAME_WIDTH) * video.get(cv::CAP_PROP_FRAME_HEIGHT);
    if (pixels > static_cast<double>(kMaxPicturePixels)) {
      result.error = PictureError::too_large;
      return result;
    }
    cv::Mat frame;
    while (video.read(frame) && !frame.empty()) {
      if (static_cast<int>(result.frames.size()) >= max_frames) {
        if (cut) break;
        result.error = PictureError::too_many_frames;
        result.frames.clear();
        return result;
      }
      if (frame.type() != CV_8UC3) {
        result.error = PictureError::unreadable;
        result.frames.clear();
        return result;
      }
      result.frames.push_back(to_screen(frame, geometry, true));
    }
  } catch (const cv::Exception&) {
    result.frames.clear();
  }
  if (result.frames.empty()) result.error = PictureError::unreadable;
  return result;
}

PictureError write_picture(const fs::path& path, const ScreenFrame& frame) {
  const fs::path temp = temp_beside(path);
  bool written = false;
  try {
    written = cv::imwrite(temp.string(), to_mat(frame));
  } catch (const cv::Exception&) {
    written = false;  // no encoder for the extension
  }
  return finish_temp(temp, path, written);
}

PictureError write_animation(const fs::path& path, std::span<const ScreenFrame> frames, int interval_ms) {
  if (frames.empty()) return PictureError::write_failed;
  const fs::path temp = temp_beside(path);
  bool written = false;
  try {
    const double fps = 1000.0 / clamp_frame_interval(interval_ms);
    cv::VideoWriter writer(temp.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), fps,
                           cv::Size(frames[0].width, frames[0].height), true);
    written = writer.isOpened();
    for (const ScreenFrame& f : frames) {
      if (!written) break;
      writer.write(to_mat(f));
    }
    writer.release();
  } catch (const cv::Exception&) {
    written = false;
  }
  return finish_temp(temp, path, written);
}

}  // namespace corvane
