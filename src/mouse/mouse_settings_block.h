// The mouse's 66-byte settings block: lighting, report rate, the five DPI
// stages with their colours and the active stage, the screen size and the
// correction entry. It is built from the profile (the authority for what the
// mouse gets) and only its lighting and active stage are read back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "profile/profile_records.h"

namespace corvane {

inline constexpr size_t kMouseSettingsBlockSize = 66;
inline constexpr size_t kMouseDpiStages = 5;
inline constexpr int kMouseReportRates = 5;  // options 0..4
// The report rate each option stands for, as the page names them.
inline constexpr std::array<int, kMouseReportRates> kMouseReportRateHz{125, 250, 500, 1000, 2000};
using MouseSettingsBlock = std::array<uint8_t, kMouseSettingsBlockSize>;

namespace mouse_byte {
inline constexpr size_t onboard_profile = 0, mode = 1, brightness = 2, speed = 3, direction = 4, multicolor = 5,
                        red = 6, green = 7, blue = 8, report_rate = 11, active_stage = 12, first_stage = 14,
                        stage_size = 9, screen_marker = 59, width = 60, height = 62, correct_min_sq = 64,
                        correct_pix_thresh = 65;
}

struct MouseSettings {
  LightInfoRecord light;
  int report_rate = 0;
  int active_stage = 0;
  std::vector<DpiStageRecord> stages;
  uint8_t correct_min_sq = 0;
  uint8_t correct_pix_thresh = 0;
  uint16_t screen_width = 0;
  uint16_t screen_height = 0;
};

// The first correction entry whose "CorrectSelect" is set; none: both bytes 0.
void take_correction(MouseSettings& settings, std::span<const CorrectEntry> entries);

MouseSettingsBlock build_mouse_settings_block(const MouseSettings& settings, std::span<const int> mode_values);

// What the mouse's block gives back: the lighting over `current` (the
// direction is not taken) and the active stage. A value the mouse cannot
// mean (a mode outside the list, a speed byte above 5, a stage beyond five)
// keeps the current value and is named in `faults`.
struct MouseBlockReadBack {
  LightInfoRecord light;
  std::optional<int> active_stage;
  std::vector<const char*> faults;
};
MouseBlockReadBack read_mouse_settings_block(std::span<const uint8_t> block, const LightInfoRecord& current,
                                             std::span<const int> mode_values);

// Lighting bytes 1-8 shared by the mouse and pad blocks: the mode's value
// from the list, and 5 − speed. Reading them back turns both round again.
void put_lighting_bytes(std::span<uint8_t, 8> bytes, const LightInfoRecord& light, std::span<const int> mode_values);
// Takes mode, brightness, speed, multicolour and colour from bytes 1-8;
// values out of range keep `light`'s and add a fault.
void take_lighting_bytes(std::span<const uint8_t, 8> bytes, LightInfoRecord& light, std::span<const int> mode_values,
                         std::vector<const char*>& faults);

}  // namespace corvane
