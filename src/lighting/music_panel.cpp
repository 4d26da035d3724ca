/*
 * Computes the music record that results from each panel control. Records come in by value and go
 * back changed, so the caller has to store the result; color_type decides which colour is read or
 * written.
 */
#include "lighting/music_panel.h"

#include <algorithm>

namespace corvane::lighting {

Rgb edited_music_colour(const AudioLightInfoRecord& r) {
  return editing_foreground(r) ? Rgb{r.fg_red, r.fg_green, r.fg_blue} : Rgb{r.bk_red, r.bk_green, r.bk_blue};
}

AudioLightInfoRecord with_music_colour(AudioLightInfoRecord r, Rgb c) {
  if (editing_foreground(r)) {
    r.fg_red = c.red;
    r.fg_green = c.green;
    r.fg_blue = c.blue;
    r.seven_color = 0;
  } else {
    r.bk_red = c.red;
    r.bk_green = c.green;
    r.bk_blue = c.blue;
  }
  return r;
}

AudioLightInfoRecord with_music_style(AudioLightInfoRecord r, int style) {
  // Clamped before the narrowing: -1 becomes 0 and 9 becomes 6, whereas a bare cast would turn -1
  // into 255.
  r.audio_mode = static_cast<uint8_t>(std::clamp(style, 0, kMusicStyleCount - 1));
  return r;
}

AudioLightInfoRecord with_edited_music_colour(AudioLightInfoRecord r, bool foreground) {
  r.color_type = foreground ? 1 : 0;
  return r;
}

AudioLightInfoRecord with_music_wheel(AudioLightInfoRecord r, bool on) {
  if (editing_foreground(r)) r.seven_color = on ? 1 : 0;
  return r;
}

}  // namespace corvane::lighting
