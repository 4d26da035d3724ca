// Which of a sound card's simple mixer elements carry the headset's
// microphone level and mute, and its monitoring (the microphone heard in the
// headphones, "sidetone"). Pure: tested on lists of elements.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct MixerElementInfo {
  std::string name;
  unsigned index = 0;
  bool capture_volume = false;
  bool capture_switch = false;
  bool playback_volume = false;
  bool playback_switch = false;
};

struct MixerElementRef {
  std::string name;
  unsigned index = 0;
  bool operator==(const MixerElementRef&) const = default;
};

struct HeadsetMixerControls {
  std::optional<MixerElementRef> microphone;  // capture volume and/or capture switch
  std::optional<MixerElementRef> monitor;     // playback volume of the microphone path
};

HeadsetMixerControls choose_mixer_controls(const std::vector<MixerElementInfo>& elements);

}  // namespace corvane
