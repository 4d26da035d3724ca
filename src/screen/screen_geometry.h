// The keyboard screen's size and limits: what the device information says,
// the editor's zoom, the frame limits of the two screen modes and the frame
// interval the keyboard takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "device/commands.h"

namespace corvane {

// The frame buffer holds at most this many pixels a side.
inline constexpr int kMaxScreenWidth = 240;
inline constexpr int kMaxScreenHeight = 135;
// The editor window is at most this big.
inline constexpr int kEditorMaxWidth = 480;
inline constexpr int kEditorMaxHeight = 270;
// Screen mode 0 (still pictures) keeps at most 30 frames, the others 80.
inline constexpr int kStillModeFrameLimit = 30;
inline constexpr int kAnimationModeFrameLimit = 80;
// Uploads of more frames than this ask first: they take minutes.
inline constexpr int kConfirmUploadFrames = 50;
inline constexpr int kDefaultFrameInterval = 100;
inline constexpr int kMinFrameInterval = 60;
inline constexpr int kMaxFrameInterval = 65535;

struct ScreenGeometry {
  int width = 0;
  int height = 0;
  bool rotated = false;  // mounted a quarter turn: pictures are turned before use
  int device_frame_limit = 0;

  // A keyboard that reports no width or height has no screen to edit.
  bool usable() const { return width > 0 && height > 0; }
  size_t pixel_count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  bool operator==(const ScreenGeometry&) const = default;
};

// Bytes 31, 32, 35 and 36 of the device information, the size limited to the frame buffer.
ScreenGeometry screen_geometry_from_info(std::span<const uint8_t, kDeviceInfoSize> info);

// The largest even cell size that keeps the editor within 480 x 270; 0 for an
// unusable screen (there is no such size).
int editor_zoom(const ScreenGeometry& geometry);

int mode_frame_limit(int screen_mode);

// What "frame_interval_time_edit" means: empty is 100, below 60 is 60, above
// 65535 is 65535; text that is no number counts as empty.
int frame_interval_from_text(std::string_view text);
int clamp_frame_interval(long long interval);

}  // namespace corvane
