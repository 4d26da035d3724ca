// The music controls of the keyboard's lighting panel edit one of two
// colours of the music record (background or foreground) and the style. These
// are the record changes each control makes.
#pragma once

#include <cstdint>

#include "lighting/lighting_tables.h"
#include "profile/profile_records.h"

namespace corvane::lighting {

// Music styles 0..6.
inline constexpr int kMusicStyleCount = 7;
// Style 3 draws rings in wheel colours only: its colour controls are off.
inline constexpr int kWheelOnlyMusicStyle = 3;

inline bool music_colours_enabled(int style) { return style != kWheelOnlyMusicStyle; }
inline bool editing_foreground(const AudioLightInfoRecord& r) { return r.color_type != 0; }

// The colour the panel edits ("ColorTypeFlags" 0 background, else foreground).
Rgb edited_music_colour(const AudioLightInfoRecord& r);
// A colour into the edited one; a foreground colour turns the colour wheel off.
AudioLightInfoRecord with_music_colour(AudioLightInfoRecord r, Rgb colour);
// The style clamped to 0..6.
AudioLightInfoRecord with_music_style(AudioLightInfoRecord r, int style);
// Which colour is edited; the wheel flag stays as it is.
AudioLightInfoRecord with_edited_music_colour(AudioLightInfoRecord r, bool foreground);
// The wheel flag is the foreground's: ignored while the background is edited.
AudioLightInfoRecord with_music_wheel(AudioLightInfoRecord r, bool on);

}  // namespace corvane::lighting
