// The fixed-layout records that the profile object fills from the blocks of a
// profile file, and the limits its readers apply to lists read from files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace corvane {

// The lighting setting of a device, 14 bytes in this order.
struct LightInfoRecord {
  std::uint8_t mode = 0;        // "SelectItem": position in the device's mode list
  std::uint8_t brightness = 0;  // "Light"
  std::uint8_t speed = 0;       // "Speed"
  std::uint8_t direction = 0;   // "Fx"
  std::uint8_t multicolor = 0;  // "MultiColor", 0 or 1
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::array<std::uint8_t, 3> unused{};  // never stored, always 0
  std::uint8_t zzcc_mode = 0;     // "ZZCCLedMode": sub-mode of the fixed-colour mode
  std::uint8_t custom_group = 0;  // "CustomGroup": per-key colour group
  std::uint8_t old_mode = 0;      // "OldLedmode": mode before the last game event
  bool operator==(const LightInfoRecord&) const = default;
};
static_assert(sizeof(LightInfoRecord) == 14);

// Music-reactive lighting of a keyboard, 9 bytes.
struct AudioLightInfoRecord {
  std::uint8_t audio_mode = 0;
  std::uint8_t bk_red = 0, bk_green = 0, bk_blue = 0;
  std::uint8_t fg_red = 0, fg_green = 0, fg_blue = 0;
  std::uint8_t seven_color = 0;  // "7ColorFlags": foreground from the colour wheel
  std::uint8_t color_type = 0;   // "ColorTypeFlags": 1 = the foreground is being edited
  bool operator==(const AudioLightInfoRecord&) const = default;
};
static_assert(sizeof(AudioLightInfoRecord) == 9);

// One per-key lighting override from "LightList", 18 bytes; the bytes not
// read from the file are the lighting engine's running state.
struct LightListEntry {
  std::uint8_t mode = 0;
  std::uint8_t brightness = 0;
  std::uint8_t speed = 0;
  std::uint8_t direction = 0;
  std::uint8_t multicolor = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  std::array<std::uint8_t, 2> engine_a{};
  std::uint8_t present = 0;  // 1 when the file held an entry here
  std::array<std::uint8_t, 7> engine_b{};
  bool operator==(const LightListEntry&) const = default;
};
static_assert(sizeof(LightListEntry) == 18);

// A key's function: 3 bytes; in JSON the integer kind << 16 | byte1 << 8 | byte2.
struct AssignmentCode {
  std::uint8_t kind = 0;
  std::uint8_t byte1 = 0;
  std::uint8_t byte2 = 0;

  static constexpr AssignmentCode FromInt(std::int64_t code) {
    return {static_cast<std::uint8_t>(code >> 16), static_cast<std::uint8_t>(code >> 8),
            static_cast<std::uint8_t>(code)};
  }
  constexpr std::int32_t ToInt() const { return kind << 16 | byte1 << 8 | byte2; }
  bool operator==(const AssignmentCode&) const = default;
};

struct KeyAssignRecord {
  std::uint16_t index = 0;
  AssignmentCode current;
  std::uint16_t default_index = 0;
  AssignmentCode fallback;  // the key's factory function ("DefaultAssignment")
  bool operator==(const KeyAssignRecord&) const = default;
};

// Keyboard "SystemStages" packed into four words.
struct KeyboardSystemStages {
  std::array<std::uint32_t, 4> words{};

  std::uint16_t repeat() const { return low(0); }
  std::uint16_t repeat_delay() const { return high(0); }
  std::uint16_t key6_flag() const { return low(1); }
  std::uint16_t polling_rate() const { return high(1); }
  std::uint16_t w_flag() const { return low(2); }
  std::uint16_t win_flag() const { return high(2); }
  std::uint16_t key_shake() const { return low(3); }
  static std::uint32_t Pack(std::uint16_t low, std::uint16_t high) { return std::uint32_t{high} << 16 | low; }
  bool operator==(const KeyboardSystemStages&) const = default;

 private:
  std::uint16_t low(int w) const { return static_cast<std::uint16_t>(words[w]); }
  std::uint16_t high(int w) const { return static_cast<std::uint16_t>(words[w] >> 16); }
};

struct Rgba {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const Rgba&) const = default;
};

// One DPI stage; the X value is the stage slider's position, not a DPI figure.
struct DpiStageRecord {
  std::uint8_t active = 0;  // stage enabled
  std::uint8_t xy = 0;
  std::uint16_t dpi_x = 0;
  std::uint16_t dpi_y = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const DpiStageRecord&) const = default;
};

// Mouse "SystemStages" and "ReportStages" packed into three words:
// DoubleClickTime | MouseSpeed << 16, PointerPrecision | ScorllPage << 16,
// WheelScorlllinse | report rate << 16.
struct MouseSystemStages {
  std::array<std::uint32_t, 3> words{};
  std::uint16_t report_rate() const { return static_cast<std::uint16_t>(words[2] >> 16); }
  bool operator==(const MouseSystemStages&) const = default;
};

struct CorrectEntry {
  std::uint8_t pix_thresh = 0;
  std::uint8_t min_sq = 0;
  std::uint8_t select = 0;
  std::string name;
  bool operator==(const CorrectEntry&) const = default;
};

// Headset "SystemSetStages", in this order.
struct HeadsetSystemSetStages {
  std::int32_t magic_enable = 0;
  std::int32_t magic_type = 0;
  std::int32_t eq_type = 0;
  std::int32_t custom_eq_select_index = 0;
  std::int32_t mic_in_select = 0;
  std::int32_t mic_in_value = 0;
  std::int32_t mic_monitor_select = 0;
  std::int32_t mic_monitor_value = 0;
  bool operator==(const HeadsetSystemSetStages&) const = default;
};

// One step of a custom light effect file, 24 bytes.
struct LedEffectStep {
  std::uint8_t mode = 0;
  std::uint8_t brightness = 0;
  std::uint8_t speed = 0;
  std::uint8_t direction = 0;
  std::uint8_t multicolor = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  std::array<std::uint8_t, 8> engine{};
  std::uint32_t time = 0;
  std::uint32_t cycle = 0;  // "Cyle"
  bool operator==(const LedEffectStep&) const = default;
};
static_assert(sizeof(LedEffectStep) == 24);

// Lists read from files are cut at these lengths: no device has more, and a
// hostile file must not make the program build millions of records.
inline constexpr std::size_t kMaxKeyListEntries = 256;      // key tables hold at most 170 keys
inline constexpr std::size_t kMaxLightListEntries = 256;    // one override per key slot
inline constexpr std::size_t kMaxDpiStages = 16;            // mice have five
inline constexpr std::size_t kMaxCorrectEntries = 64;
inline constexpr std::size_t kMaxEffectSteps = 4096;
inline constexpr int kMaxCustomLightGroups = 16;            // per-key colour groups
inline constexpr std::size_t kMaxKeyColours = 512;          // keys per colour group
inline constexpr int kMaxCustomEqualisers = 20;
inline constexpr int kEqBandCount = 10;
inline constexpr int kMaxDeviceIndex = 15;                  // index into "Device"

}  // namespace corvane
