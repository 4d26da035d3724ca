// Pictures and animations in and out of frames, through the picture codec
// plug-in (loaded at the first use): read in colour, turned a quarter turn
// for a rotated screen, resized to the screen with nearest-neighbour
// sampling; written as a picture or an XVID video.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "screen/screen_frame.h"
#include "screen/screen_geometry.h"

namespace corvane {

// Decoding more pixels than this is refused before anything is decoded.
inline constexpr uint64_t kMaxPicturePixels = 8192ull * 8192ull;

enum class PictureError {
  none,
  unreadable,       // not there, no permission, not a picture, truncated
  too_large,        // more than kMaxPicturePixels
  too_many_frames,  // more frames than the limit
  write_failed,
  codec_missing,    // the picture codec plug-in cannot be loaded (logged with the reason)
};

struct PictureRead {
  PictureError error = PictureError::none;
  std::vector<std::vector<Rgb>> frames;  // each geometry.width × geometry.height pixels
};

// Width and height from a PNG, JPEG, BMP or GIF header, without decoding;
// nullopt for other formats and unreadable files.
struct PictureSize {
  uint64_t width = 0, height = 0;
};
std::optional<PictureSize> picture_header_size(const std::filesystem::path& path);

// One picture for the screen; `rotate` turns it for a rotated screen.
PictureRead read_picture(const std::filesystem::path& path, const ScreenGeometry& geometry, bool rotate);
// The frames of an animation or video. Reading stops at `max_frames` + 1:
// an animation with more frames than `max_frames` is refused as too_many_frames.
// With `cut`, the first `max_frames` frames are taken and the rest left unread.
PictureRead read_animation(const std::filesystem::path& path, const ScreenGeometry& geometry, int max_frames,
                           bool cut = false);

// The frame as shown, in the format its extension names.
PictureError write_picture(const std::filesystem::path& path, const ScreenFrame& frame);
// Every frame in order, XVID, at 1000 / interval frames per second.
PictureError write_animation(const std::filesystem::path& path, std::span<const ScreenFrame> frames, int interval_ms);

}  // namespace corvane
