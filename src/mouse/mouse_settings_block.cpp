/*
 * Translates between the profile's mouse settings and the bytes of the settings block. Building
 * clamps or cuts what does not fit, while reading rejects a bad mode, speed or stage one by one
 * and still takes the others. The two lighting helpers work on a bare span of eight bytes, so the
 * caller decides where it sits in its block.
 */
#include "mouse/mouse_settings_block.h"

#include <algorithm>

#include "keyboard/settings_block.h"

namespace corvane {
namespace {

uint8_t low8(unsigned v) { return static_cast<uint8_t>(v & 0xFF); }

// Low byte first: a DPI of 1600 (0x0640) is stored as 0x40, 0x06.
void put16(MouseSettingsBlock& b, size_t at, unsigned v) {
  b[at] = low8(v);
  b[at + 1] = low8(v >> 8);
}

}  // namespace

void take_correction(MouseSettings& settings, std::span<const CorrectEntry> entries) {
  // Cleared first, so that a list with no selected entry does not leave what the settings held
  // before.
  settings.correct_min_sq = 0;
  settings.correct_pix_thresh = 0;
  for (const CorrectEntry& e : entries) {
    if (e.select == 0) continue;
    settings.correct_min_sq = e.min_sq;
    settings.correct_pix_thresh = e.pix_thresh;
    return;
  }
}

void put_lighting_bytes(std::span<uint8_t, 8> b, const LightInfoRecord& light, std::span<const int> mode_values) {
  b[0] = mode_byte(light.mode, mode_values);
  b[1] = light.brightness;
  // The speed runs the other way in the block: 4 is sent as 1. A stored 9 counts as 5 and gives 0;
  // without the limit the difference would wrap round to a large byte.
  b[2] = static_cast<uint8_t>(kMaxSpeed - std::min<int>(light.speed, kMaxSpeed));
  b[3] = light.direction;
  b[4] = light.multicolor;
  b[5] = light.red;
  b[6] = light.green;
  b[7] = light.blue;
}

void take_lighting_bytes(std::span<const uint8_t, 8> b, LightInfoRecord& light, std::span<const int> mode_values,
                         std::vector<const char*>& faults) {
  // With an empty list there is nothing to check against, so any mode byte passes.
  const bool listed = mode_values.empty() || std::find(mode_values.begin(), mode_values.end(), b[0]) != mode_values.end();
  if (listed) {
    light.mode = static_cast<uint8_t>(mode_position(b[0], mode_values));
  } else {
    faults.push_back("a lighting mode value outside the mode list");
  }
  light.brightness = b[1];
  if (b[2] <= kMaxSpeed) {
    light.speed = static_cast<uint8_t>(kMaxSpeed - b[2]);
  } else {
    faults.push_back("a speed byte above 5");
  }
  light.multicolor = b[4] != 0 ? 1 : 0;
  light.red = b[5];
  light.green = b[6];
  light.blue = b[7];
}

MouseSettingsBlock build_mouse_settings_block(const MouseSettings& s, std::span<const int> mode_values) {
  namespace mb = mouse_byte;
  // Zeroed, so the bytes no field covers and the stages missing from a short list go out as 0.
  MouseSettingsBlock b{};
  b[mb::onboard_profile] = 0;
  put_lighting_bytes(std::span<uint8_t, 8>(b.data() + mb::mode, 8), s.light, mode_values);
  // An index the options do not offer still goes to the mouse as it is stored.
  b[mb::report_rate] = low8(static_cast<unsigned>(std::clamp(s.report_rate, 0, 255)));
  b[mb::active_stage] = static_cast<uint8_t>(std::clamp(s.active_stage, 0, static_cast<int>(kMouseDpiStages) - 1));
  const size_t stages = std::min(s.stages.size(), kMouseDpiStages);
  for (size_t i = 0; i < stages; ++i) {
    const DpiStageRecord& st = s.stages[i];
    // The last stage, i = 4, starts at 14 + 9 × 4 = 50 and ends at 58, right before the screen
    // marker; a longer list is cut above so that it cannot run over it.
    const size_t at = mb::first_stage + mb::stage_size * i;
    b[at] = st.active;
    b[at + 1] = st.xy;
    put16(b, at + 2, st.dpi_x);
    put16(b, at + 4, st.dpi_y);
    b[at + 6] = st.red;
    b[at + 7] = st.green;
    b[at + 8] = st.blue;
  }
  b[mb::screen_marker] = 1;
  put16(b, mb::width, s.screen_width);
  put16(b, mb::height, s.screen_height);
  b[mb::correct_min_sq] = s.correct_min_sq;
  b[mb::correct_pix_thresh] = s.correct_pix_thresh;
  return b;
}

MouseBlockReadBack read_mouse_settings_block(std::span<const uint8_t> block, const LightInfoRecord& current,
                                             std::span<const int> mode_values) {
  MouseBlockReadBack out{current, std::nullopt, {}};
  // Byte 12 is the furthest one read below, so 13 bytes are enough.
  if (block.size() <= mouse_byte::active_stage) {
    out.faults.push_back("a settings block too short to read");
    return out;
  }
  take_lighting_bytes(std::span<const uint8_t, 8>(block.data() + mouse_byte::mode, 8), out.light, mode_values,
                      out.faults);
  const uint8_t stage = block[mouse_byte::active_stage];
  if (stage < kMouseDpiStages) {
    out.active_stage = stage;
  } else {
    out.faults.push_back("an active DPI stage beyond the five stages");
  }
  return out;
}

}  // namespace corvane
