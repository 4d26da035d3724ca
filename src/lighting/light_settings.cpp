/*
 * Brings lighting records into the range a device kind accepts and applies single edits to them.
 * Each function takes its record by value and returns the changed copy, so the caller's record
 * stays as it was. The edit functions know nothing of device kinds; the limits per kind are
 * applied in clamp_light_record().
 */
#include "lighting/light_settings.h"

#include <algorithm>
#include <charconv>

#include "lighting/light_panel_rules.h"

namespace corvane::lighting {
namespace {

// Modes the firmware of each kind knows; a mode at or past it goes out as the
// first entry of the list.
size_t device_mode_limit(int kind_code) {
  switch (kind_code) {
    case kMouseKindCode:
      return 10;
    case kMousePadKindCode:
    case kHeadsetKindCode:
    case 4:
      return 9;
    default:
      // 256 is above any byte with_field() can store, so here the length of the mode list alone
      // decides.
      return 256;
  }
}

// Clamping comes before the cast, so a large value cannot wrap round to a small one.
uint8_t clamp_step(int value, int max) { return static_cast<uint8_t>(std::clamp(value, 0, max)); }

}  // namespace

int max_light_step(int kind_code) { return kind_code == kKeyboardKindCode ? 5 : 4; }

LightInfoRecord clamp_light_record(int kind_code, LightInfoRecord r, size_t mode_count) {
  const int max = max_light_step(kind_code);
  // The smaller limit wins: on a mouse with 12 listed modes, mode 10 becomes 0. An empty list
  // turns every mode into 0.
  if (r.mode >= std::min(mode_count, device_mode_limit(kind_code))) r.mode = 0;
  // Steps go to the nearest end instead of back to 0: brightness 9 becomes 4 on a mouse and 5 on a
  // keyboard.
  r.brightness = clamp_step(r.brightness, max);
  r.speed = clamp_step(r.speed, max);
  r.direction = r.direction != 0 ? 1 : 0;
  r.multicolor = r.multicolor != 0 ? 1 : 0;
  r.unused = {};
  if (r.zzcc_mode >= kZzccModes) r.zzcc_mode = 0;
  if (r.custom_group >= kMaxCustomLightGroups) r.custom_group = 0;
  return r;
}

std::optional<uint8_t> parse_colour_field(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return uint8_t{0};
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // std::from_chars does not accept a leading plus sign, so it is skipped here.
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (end != last) return std::nullopt;  // letters, or a number followed by text
  // On overflow value is left unset by the parse, so the sign in the text picks the end of the
  // range.
  if (ec == std::errc::result_out_of_range) return static_cast<uint8_t>(text.front() == '-' ? 0 : 255);
  // Catches a lone "+", where nothing is left to parse and end equals last.
  if (ec != std::errc()) return std::nullopt;
  return static_cast<uint8_t>(std::clamp<long long>(value, 0, 255));
}

LightInfoRecord with_field(LightInfoRecord r, LightField field, int value) {
  const auto byte = static_cast<uint8_t>(std::clamp(value, 0, 255));
  switch (field) {
    case LightField::mode:
      r.mode = byte;
      break;
    case LightField::brightness:
      r.brightness = byte;
      break;
    case LightField::speed:
      r.speed = byte;
      break;
    case LightField::direction:
      // The flags test value and not byte, so a negative value counts as on although byte would be
      // 0.
      r.direction = value != 0 ? 1 : 0;
      break;
    case LightField::multicolour:
      r.multicolor = value != 0 ? 1 : 0;
      break;
    case LightField::zzcc:
      r.zzcc_mode = byte;
      break;
    case LightField::custom_group:
      r.custom_group = byte;
      break;
  }
  return r;
}

LightInfoRecord with_colour(LightInfoRecord r, uint8_t red, uint8_t green, uint8_t blue) {
  r = with_edited_colour(r, red, green, blue);
  r.multicolor = 0;
  return r;
}

LightInfoRecord with_edited_colour(LightInfoRecord r, uint8_t red, uint8_t green, uint8_t blue) {
  r.red = red;
  r.green = green;
  r.blue = blue;
  return r;
}

}  // namespace corvane::lighting
