// The lighting record's ranges per device kind, what a profile's record is
// clamped to, and the changes a user makes to it (one byte or a few per
// action).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "profile/profile_records.h"

namespace corvane::lighting {

// Brightness and speed steps run 0..5 on keyboards and 0..4 on the other kinds.
int max_light_step(int kind_code);

// The record as the device and the panel can use it: brightness and speed
// within the kind's steps, direction and multicolour 0 or 1, a mode beyond
// the mode list (or, on mice, 10 or more; on the pad and headset 9 or more)
// back to the first entry, the keyboard's sub-mode 0..3 and custom group
// within the stored groups.
LightInfoRecord clamp_light_record(int kind_code, LightInfoRecord record, size_t mode_count);

// The keyboard's fixed-colour sub-modes (light_combo_ZZCCmodeSelect).
inline constexpr int kZzccModes = 4;

// A colour field as typed: a whole number, clamped to 0..255 (negatives to
// 0, 999 to 255); empty reads as 0; anything else is refused.
std::optional<uint8_t> parse_colour_field(std::string_view text);

// The changes a panel action makes to the record.
enum class LightField : uint8_t { mode, brightness, speed, direction, multicolour, zzcc, custom_group };
LightInfoRecord with_field(LightInfoRecord record, LightField field, int value);
// A colour from the palette, a swatch or the colour button: the single
// colour, and multicolour off.
LightInfoRecord with_colour(LightInfoRecord record, uint8_t red, uint8_t green, uint8_t blue);
// The three colour edits: only the colour.
LightInfoRecord with_edited_colour(LightInfoRecord record, uint8_t red, uint8_t green, uint8_t blue);

// 0xFF000000 | R << 16 | G << 8 | B.
constexpr uint32_t argb_of(const LightInfoRecord& r) {
  return 0xFF000000u | uint32_t{r.red} << 16 | uint32_t{r.green} << 8 | r.blue;
}

}  // namespace corvane::lighting
