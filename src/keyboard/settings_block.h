// The keyboard's 49-byte settings block: lighting, flags, debounce, the
// screen's frame interval and the keyboard's clock. Built from the profile's
// values over the block last read from the keyboard (bytes the program does
// not own go back as read), and read back into those values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "profile/profile_records.h"

namespace corvane {

inline constexpr size_t kKeyboardSettingsBlockSize = 49;
using SettingsBlock = std::array<uint8_t, kKeyboardSettingsBlockSize>;

// Byte 1 of a mode the program streams itself (music, screen colour): the
// keyboard is told to keep still.
inline constexpr uint8_t kStreamedModeByte = 0xFE;
inline constexpr int kMusicModeValue = 21;
inline constexpr int kScreenColourModeValue = 22;
// The per-key mode restarts its effect even when it stays selected.
inline constexpr int kCustomKeysMode = 19;
inline constexpr int kMaxSpeed = 5;

// Local wall-clock time as the keyboard's clock takes it.
struct LocalTime {
  int year = 2000;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 0 Sunday .. 6 Saturday
};
using LocalClock = std::function<LocalTime()>;
LocalTime local_time_now();

uint8_t to_bcd(int value);

// What the block carries of the profile and the device.
struct KeyboardSettings {
  LightInfoRecord light;
  KeyboardSystemStages system;
  int frame_interval = 0;
  bool operator==(const KeyboardSettings&) const = default;
};

// Byte 1 for a mode position: the mode list's value at that position (the
// position itself when the list has none there); 21 and 22 become 0xFE.
uint8_t mode_byte(int position, std::span<const int> mode_values);
// The first position whose value is `byte`; the byte itself when none has it.
int mode_position(uint8_t byte, std::span<const int> mode_values);

SettingsBlock build_settings_block(std::span<const uint8_t> last_read, const KeyboardSettings& settings,
                                   std::span<const int> mode_values, const LocalTime& now);

struct SettingsReadBack {
  KeyboardSettings settings;
  bool restart_effect = false;  // the mode changed, or it is the per-key mode
};

// The keyboard's stored lighting and flags over `current`; the repeat
// settings and the polling rate keep their values.
SettingsReadBack read_settings_block(std::span<const uint8_t, kKeyboardSettingsBlockSize> block,
                                     const KeyboardSettings& current, std::span<const int> mode_values);

}  // namespace corvane
