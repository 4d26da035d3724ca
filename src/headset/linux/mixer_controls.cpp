#include "headset/linux/mixer_controls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string_view>

namespace corvane {
namespace {

// USB headsets name their microphone's feature unit in a few ways; the
// first name on this list that the card has wins.
constexpr std::array<std::string_view, 5> kMicrophoneNames = {"Mic", "Headset", "Microphone", "Capture", "PCM"};
// The monitoring path: the microphone mixed into the output ("Mic Playback
// Volume" on most cards) or a sidetone control.
constexpr std::array<std::string_view, 4> kMonitorNames = {"Sidetone", "Mic", "Headset Mic", "Microphone"};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

template <typename Wanted>
std::optional<MixerElementRef> first_named(const std::vector<MixerElementInfo>& elements,
                                           std::span<const std::string_view> names, Wanted wanted) {
  for (std::string_view name : names)
    for (const MixerElementInfo& e : elements)
      if (lower(e.name) == lower(name) && wanted(e)) return MixerElementRef{e.name, e.index};
  return std::nullopt;
}

}  // namespace

HeadsetMixerControls choose_mixer_controls(const std::vector<MixerElementInfo>& elements) {
  HeadsetMixerControls c;
  c.microphone = first_named(elements, kMicrophoneNames,
                             [](const MixerElementInfo& e) { return e.capture_volume || e.capture_switch; });
  if (!c.microphone) {
    // Any element the card captures with.
    for (const MixerElementInfo& e : elements)
      if (e.capture_volume) {
        c.microphone = MixerElementRef{e.name, e.index};
        break;
      }
  }
  c.monitor = first_named(elements, kMonitorNames, [](const MixerElementInfo& e) { return e.playback_volume; });
  if (!c.monitor) {
    for (const MixerElementInfo& e : elements)
      if (e.playback_volume && lower(e.name).find("sidetone") != std::string::npos) {
        c.monitor = MixerElementRef{e.name, e.index};
        break;
      }
  }
  return c;
}

}  // namespace corvane
