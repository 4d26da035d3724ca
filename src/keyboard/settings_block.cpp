/*
 * Converts between the profile's settings and the byte layout of the keyboard's settings block.
 * Building starts from the block last read and overwrites the known offsets; reading starts from
 * the current settings and replaces what the block can tell. The two directions must stay mirror
 * images in mode lookup, reversed speed and the byte order of the frame interval. The clock and
 * the polling rate are only written, not read back.
 */
#include "keyboard/settings_block.h"

#include <algorithm>
#include <ctime>

namespace corvane {
namespace {

namespace byte {
// Offsets into the 49-byte block. The frame interval takes two bytes, 43 and 44. Offsets missing
// here keep the value last read.
constexpr size_t profile_index = 0, mode = 1, brightness = 2, speed = 3, direction = 4, multicolor = 5, red = 6,
                 green = 7, blue = 8, cleared = 16, zzcc_mode = 18, w_flag = 19, key6_flag = 20, win_flag = 21,
                 polling_rate = 22, custom_group = 25, seconds = 35, minutes = 36, hours = 37, weekday = 38, day = 39,
                 month = 40, year = 41, frame_interval = 43, key_shake = 45, clock_valid = 47;
}

uint8_t low8(unsigned v) { return static_cast<uint8_t>(v & 0xFF); }

}  // namespace

// The C library counts years from 1900 and months from 0, hence the two additions.
LocalTime local_time_now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     local.tm_wday};
}

// One decimal digit per half byte: 59 gives 5 * 16 + 9 = 0x59. The clamp to 0..99 keeps the tens
// digit within its half.
uint8_t to_bcd(int value) {
  const int v = std::clamp(value, 0, 99);
  return static_cast<uint8_t>(v / 10 * 16 + v % 10);
}

// With the values {0, 5, 21}, position 1 gives 5, position 2 gives 21 and so 0xFE, and position 7
// is past the list and gives 7.
uint8_t mode_byte(int position, std::span<const int> mode_values) {
  const int value = position >= 0 && static_cast<size_t>(position) < mode_values.size()
                        ? mode_values[static_cast<size_t>(position)]
                        : position;
  if (value == kMusicModeValue || value == kScreenColourModeValue) return kStreamedModeByte;
  return low8(static_cast<unsigned>(value));
}

// With the values {0, 5, 21}, byte 5 gives position 1. 0xFE is not in that list and comes back as
// 254, which read_settings_block relies on to recognise a streamed mode.
int mode_position(uint8_t byte, std::span<const int> mode_values) {
  const auto it = std::find(mode_values.begin(), mode_values.end(), static_cast<int>(byte));
  return it == mode_values.end() ? byte : static_cast<int>(it - mode_values.begin());
}

SettingsBlock build_settings_block(std::span<const uint8_t> last_read, const KeyboardSettings& settings,
                                   std::span<const int> mode_values, const LocalTime& now) {
  SettingsBlock b{};
  // This copy has to come before the assignments below, which overwrite it. When `last_read` is
  // short or empty, the rest stays zero.
  std::copy_n(last_read.begin(), std::min(last_read.size(), b.size()), b.begin());
  const LightInfoRecord& light = settings.light;
  const KeyboardSystemStages& system = settings.system;
  b[byte::profile_index] = 0;
  b[byte::mode] = mode_byte(light.mode, mode_values);
  b[byte::brightness] = light.brightness;
  // Speeds run 0..5 and the keyboard counts them the other way round.
  b[byte::speed] = static_cast<uint8_t>(kMaxSpeed - std::min<int>(light.speed, kMaxSpeed));
  b[byte::direction] = light.direction;
  b[byte::multicolor] = light.multicolor;
  b[byte::red] = light.red;
  b[byte::green] = light.green;
  b[byte::blue] = light.blue;
  b[byte::cleared] = 0;
  b[byte::zzcc_mode] = light.zzcc_mode;
  b[byte::w_flag] = low8(system.w_flag());
  b[byte::key6_flag] = low8(system.key6_flag());
  b[byte::win_flag] = low8(system.win_flag());
  b[byte::polling_rate] = low8(system.polling_rate());
  b[byte::custom_group] = light.custom_group;
  b[byte::seconds] = to_bcd(now.second);
  b[byte::minutes] = to_bcd(now.minute);
  b[byte::hours] = to_bcd(now.hour);
  b[byte::weekday] = static_cast<uint8_t>(std::clamp(now.weekday, 0, 6));
  b[byte::day] = to_bcd(now.day);
  b[byte::month] = to_bcd(now.month);
  // Only the last two digits of the year fit: 2031 becomes 0x31.
  b[byte::year] = to_bcd(now.year % 100);
  // Clamped to 16 bits and stored low byte first: 1000 is 0x03E8, so byte 43 gets 0xE8 and byte 44
  // gets 0x03.
  const unsigned interval = static_cast<unsigned>(std::clamp(settings.frame_interval, 0, 0xFFFF));
  b[byte::frame_interval] = low8(interval);
  b[byte::frame_interval + 1] = low8(interval >> 8);
  b[byte::key_shake] = low8(system.key_shake());
  b[byte::clock_valid] = 1;
  return b;
}

SettingsReadBack read_settings_block(std::span<const uint8_t, kKeyboardSettingsBlockSize> b, const KeyboardSettings& current,
                                     std::span<const int> mode_values) {
  SettingsReadBack out{current, false};
  LightInfoRecord& light = out.settings.light;
  const int position = mode_position(b[byte::mode], mode_values);
  // Music and screen colour are both sent as 0xFE, so the byte cannot tell which one was chosen;
  // the current mode is kept.
  if (position != kStreamedModeByte) light.mode = static_cast<uint8_t>(position);
  out.restart_effect = light.mode != current.light.mode || light.mode == kCustomKeysMode;
  light.brightness = b[byte::brightness];
  // Undoes the reversal: byte 3 gives speed 2, and a byte above 5 counts as 5 and gives speed 0.
  light.speed = static_cast<uint8_t>(kMaxSpeed - std::min<int>(b[byte::speed], kMaxSpeed));
  light.direction = b[byte::direction];
  light.multicolor = b[byte::multicolor] != 0 ? 1 : 0;
  light.red = b[byte::red];
  light.green = b[byte::green];
  light.blue = b[byte::blue];
  light.zzcc_mode = b[byte::zzcc_mode];
  light.custom_group = b[byte::custom_group];

  const KeyboardSystemStages& was = current.system;
  KeyboardSystemStages& system = out.settings.system;
  // words[0] is not assigned and keeps its value from the copy of `current`. The polling rate is
  // packed again from the old words, and so is the upper half of words[3], because each word is
  // replaced whole.
  system.words[1] = KeyboardSystemStages::Pack(b[byte::key6_flag], was.polling_rate());
  system.words[2] = KeyboardSystemStages::Pack(b[byte::w_flag], b[byte::win_flag]);
  system.words[3] = KeyboardSystemStages::Pack(b[byte::key_shake], static_cast<uint16_t>(was.words[3] >> 16));
  out.settings.frame_interval = b[byte::frame_interval + 1] * 256 + b[byte::frame_interval];
  return out;
}

}  // namespace corvane
