/*
 * Moves pictures between files and screen-sized RGB frames, leaving the coding itself to the codec
 * plug-in. A read first checks the file and the size in its header, then lets the plug-in deliver
 * frames one by one to a FrameCollector, and hands them on only if the whole read succeeded. A
 * write flattens the frames to RGB bytes, has the plug-in encode them into a temporary file beside
 * the target and renames that into place. Both directions report failures as PictureError values.
 */
#include "screen/picture_io.h"

#include <unistd.h>

#include <array>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "platform/picture_codec.h"
#include "profile/temp_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Bytes are combined one at a time, so neither alignment nor the machine's byte order matters. The
// bytes 01 02 give 258 read big-endian and 513 read little-endian.
uint32_t be16(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// JPEG: the first start-of-frame segment carries the size.
std::optional<PictureSize> jpeg_size(std::ifstream& in) {
  // Skips the two-byte start-of-image marker. The caller has already read further into the stream,
  // so the position has to be set absolutely.
  in.seekg(2);
  std::array<uint8_t, 9> seg{};
  // The bound ends the walk in a file made of endless tiny segments.
  for (int segments = 0; segments < 4096; ++segments) {
    if (!in.read(reinterpret_cast<char*>(seg.data()), 4)) return std::nullopt;
    if (seg[0] != 0xFF) return std::nullopt;
    const uint8_t marker = seg[1];
    const uint32_t length = be16(seg.data() + 2);
    // C4, C8 and CC lie within the range but are no frame headers: they mark Huffman tables, a
    // reserved extension and arithmetic coding conditions.
    const bool start_of_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (start_of_frame) {
      if (!in.read(reinterpret_cast<char*>(seg.data()), 5)) return std::nullopt;
      // The five bytes are the sample precision, then height, then width, so the width is the
      // later pair.
      return PictureSize{be16(seg.data() + 3), be16(seg.data() + 1)};
    }
    // The length counts its own two bytes, which are already read. A length of 16 leaves 14 to
    // skip, and a value below 2 would move the stream backwards.
    if (length < 2) return std::nullopt;
    in.seekg(length - 2, std::ios::cur);
  }
  return std::nullopt;
}

// The plug-in's table, or null when it cannot be loaded (the loader logs why).
const corvane_picture_codec_table* codec() { return picture_codec().table; }

corvane_codec_screen codec_screen(const ScreenGeometry& g) { return {g.width, g.height, g.rotated ? 1 : 0}; }

// Decoded frames, screen-sized, as the plug-in hands them over.
struct FrameCollector {
  // Must be set to the screen's pixel count before the first call of take(), which reads three
  // bytes from the plug-in's buffer for each of these pixels.
  size_t pixels = 0;
  std::vector<std::vector<Rgb>> frames;

  // Static, so that it can be passed as a plain function pointer; the collector itself travels
  // through `context`. The pixels are copied, so nothing here keeps the plug-in's buffer.
  static void take(void* context, const uint8_t* rgb) {
    auto* self = static_cast<FrameCollector*>(context);
    std::vector<Rgb>& frame = self->frames.emplace_back(self->pixels);
    for (Rgb& pixel : frame) {
      pixel = {rgb[0], rgb[1], rgb[2]};
      rgb += 3;
    }
  }
};

PictureError picture_error_of(int32_t result) {
  switch (result) {
    case CORVANE_CODEC_OK: return PictureError::none;
    case CORVANE_CODEC_TOO_LARGE: return PictureError::too_large;
    case CORVANE_CODEC_TOO_MANY_FRAMES: return PictureError::too_many_frames;
    // A result code not named above counts as unreadable, so an unfamiliar failure cannot pass for
    // success.
    default: return PictureError::unreadable;
  }
}

// The frame as shown, as red, green, blue bytes row by row.
void append_rgb(const ScreenFrame& frame, std::vector<uint8_t>& rgb) {
  // Widened before multiplying, so the product is not computed in int. A frame of 128 by 64 has
  // 8192 pixels and appends 24576 bytes.
  const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  for (size_t i = 0; i < pixels; ++i) {
    const Rgb c = frame.shown(i);
    rgb.insert(rgb.end(), {c.red, c.green, c.blue});
  }
}

bool readable_file(const fs::path& path) {
  // The error_code overload reports a failed lookup as false instead of throwing. Directories and
  // devices are turned away as well.
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

// A temporary file beside `path` with the same extension, so the encoder
// the plug-in picks is the one the user asked for; renamed over `path` when done.
fs::path temp_beside(const fs::path& path) {
  // A bare file name has an empty parent path, which stands for the current directory. Staying in
  // the target's folder keeps the later rename within one file system.
  RemoveStaleTempFiles(path.has_parent_path() ? path.parent_path() : fs::path("."));
  return TempFileBeside(path, path.stem().string(), path.extension().string());
}

PictureError finish_temp(const fs::path& temp, const fs::path& path, bool written) {
  std::error_code ec;
  // Runs only for a completely written file, so a failed encoding leaves an existing target
  // untouched. If the rename fails, the temporary file is removed as well.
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
  // 26 bytes reach to the end of the BMP height, the furthest field read from this buffer. A
  // shorter file yields no size, whatever its format.
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
  static constexpr std::array<uint8_t, 8> kPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::equal(kPng.begin(), kPng.end(), h.begin())) return PictureSize{be32(&h[16]), be32(&h[20])};
  if (h[0] == 'G' && h[1] == 'I' && h[2] == 'F') return PictureSize{le16(&h[6]), le16(&h[8])};
  if (h[0] == 'B' && h[1] == 'M') {
    // A header of 12 bytes is the old BMP core header with 16-bit sizes; the later ones hold
    // signed 32-bit values.
    if (le32(&h[14]) == 12) return PictureSize{le16(&h[18]), le16(&h[20])};
    const auto width = static_cast<int32_t>(le32(&h[18]));
    const auto height = static_cast<int32_t>(le32(&h[22]));
    // A negative BMP height means rows stored from the top down, so -600 counts as 600. Widening
    // to 64 bits first lets even the smallest 32-bit value be negated without overflow.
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
  // An unknown size is no error here, since the plug-in may read formats this header check does
  // not know. The limit is 67,108,864 pixels: 8192 by 8192 passes, 10000 by 7000 does not. The
  // product of two 32-bit sizes fits the 64-bit type.
  if (const auto size = picture_header_size(path); size && size->width * size->height > kMaxPicturePixels)
    return PictureError::too_large;
  return PictureError::none;
}

// A read through the codec plug-in: the file checks, then `call` with the
// screen and the frame sink; `enough` says whether the frames it gave make a
// picture.
template <typename Call, typename Enough>
PictureRead read_through_codec(const fs::path& path, const ScreenGeometry& geometry, Call call, Enough enough) {
  PictureRead result;
  // Comes before the plug-in is asked for, so a missing file is reported as unreadable even where
  // the codec is missing too.
  result.error = check_input(path, geometry);
  if (result.error != PictureError::none) return result;
  const corvane_picture_codec_table* table = codec();
  if (!table) {
    result.error = PictureError::codec_missing;
    return result;
  }
  FrameCollector collector{geometry.pixel_count(), {}};
  const corvane_codec_screen screen = codec_screen(geometry);
  result.error = picture_error_of(call(*table, screen, collector));
  if (result.error == PictureError::none && !enough(collector.frames.size())) result.error = PictureError::unreadable;
  // Frames are handed over on success alone. Those collected before an error are dropped, so a
  // caller cannot take up half an animation.
  if (result.error == PictureError::none) result.frames = std::move(collector.frames);
  return result;
}

PictureRead read_picture(const fs::path& path, const ScreenGeometry& geometry, bool rotate) {
  return read_through_codec(
      path, geometry,
      [&](const corvane_picture_codec_table& table, const corvane_codec_screen& screen, FrameCollector& collector) {
        // `rotate` is passed separately from the screen's own rotated flag, so a caller can switch
        // the turning off for a rotated screen.
        return table.read_picture(path.c_str(), &screen, rotate ? 1 : 0, &FrameCollector::take, &collector);
      },
      [](size_t frames) { return frames == 1; });
}

PictureRead read_animation(const fs::path& path, const ScreenGeometry& geometry, int max_frames, bool cut) {
  return read_through_codec(
      path, geometry,
      [&](const corvane_picture_codec_table& table, const corvane_codec_screen& screen, FrameCollector& collector) {
        // The pixel limit goes along because the header check knows just four formats and lets a
        // file of another kind, such as a video, through without a size.
        return table.read_animation(path.c_str(), &screen, max_frames, cut ? 1 : 0, kMaxPicturePixels,
                                    &FrameCollector::take, &collector);
      },
      [](size_t frames) { return frames > 0; });
}

PictureError write_picture(const fs::path& path, const ScreenFrame& frame) {
  const corvane_picture_codec_table* table = codec();
  if (!table) return PictureError::codec_missing;
  std::vector<uint8_t> rgb;
  append_rgb(frame, rgb);
  const fs::path temp = temp_beside(path);
  // The plug-in gets raw RGB without a length, so the buffer has to match the width and height
  // passed here. A return value other than 1 counts as failure.
  const bool written = table->write_picture(temp.c_str(), frame.width, frame.height, rgb.data()) == 1;
  return finish_temp(temp, path, written);
}

PictureError write_animation(const fs::path& path, std::span<const ScreenFrame> frames, int interval_ms) {
  // Also guards the uses of frames[0] below.
  if (frames.empty()) return PictureError::write_failed;
  // A video has one frame size throughout.
  for (const ScreenFrame& f : frames)
    if (f.width != frames[0].width || f.height != frames[0].height) return PictureError::write_failed;
  const corvane_picture_codec_table* table = codec();
  if (!table) return PictureError::codec_missing;
  std::vector<uint8_t> rgb;
  // The frames lie one after another in a single buffer, without gaps; the plug-in is given the
  // frame size and the count to divide it.
  for (const ScreenFrame& f : frames) append_rgb(f, rgb);
  const fs::path temp = temp_beside(path);
  // Clamping comes before the division, so the rate follows the permitted interval: 100 ms, if the
  // clamp leaves it unchanged, gives 10 frames per second.
  const double fps = 1000.0 / clamp_frame_interval(interval_ms);
  const bool written = table->write_video(temp.c_str(), frames[0].width, frames[0].height, rgb.data(),
                                          static_cast<int32_t>(frames.size()), fps) == 1;
  return finish_temp(temp, path, written);
}

}  // namespace corvane
