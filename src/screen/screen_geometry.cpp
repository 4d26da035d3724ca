/*
 * Stateless functions bring device bytes and typed text into the ranges the screen code works
 * with. Sizes are cut to the frame buffer, but a reported 0 is kept and marks the screen as
 * unusable. The zoom checks for that before it divides.
 */
#include "screen/screen_geometry.h"

#include <algorithm>
#include <charconv>

namespace corvane {

ScreenGeometry screen_geometry_from_info(std::span<const uint8_t, kDeviceInfoSize> info) {
  ScreenGeometry g;
  g.width = std::min<int>(info[31], kMaxScreenWidth);
  g.height = std::min<int>(info[32], kMaxScreenHeight);
  g.device_frame_limit = info[35];
  g.rotated = info[36] != 0;
  return g;
}

int editor_zoom(const ScreenGeometry& geometry) {
  if (!geometry.usable()) return 0;
  const int z = std::min(kEditorMaxWidth / geometry.width, kEditorMaxHeight / geometry.height);
  // 90 x 50 pixels give min(480 / 90, 270 / 50) = 5, rounded down to the even 4.
  return z - z % 2;
}

int mode_frame_limit(int screen_mode) { return screen_mode == 0 ? kStillModeFrameLimit : kAnimationModeFrameLimit; }

int clamp_frame_interval(long long interval) {
  return static_cast<int>(std::clamp<long long>(interval, kMinFrameInterval, kMaxFrameInterval));
}

int frame_interval_from_text(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Tested before the range error: from_chars also consumes all digits of a number too large for
  // it, while "12ab" stops early and gives the default.
  if (text.empty() || end != text.data() + text.size()) return kDefaultFrameInterval;
  if (ec == std::errc::result_out_of_range) return text.front() == '-' ? kMinFrameInterval : kMaxFrameInterval;
  return clamp_frame_interval(value);
}

}  // namespace corvane
