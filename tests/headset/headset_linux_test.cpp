// The Linux layer's pure parts: which mixer elements carry the microphone
// and the monitoring, and the headset identity from the settings file.
#include <gtest/gtest.h>

#include "headset/headset_identity_setting.h"
#include "headset/linux/mixer_controls.h"

namespace corvane {
namespace {

// Builds an element that can only capture. The two flags after the index are capture volume and
// switch, the last two are their playback counterparts, and the index stays 0.
MixerElementInfo capture(const char* name, bool volume = true, bool sw = true) {
  return {name, 0, volume, sw, false, false};
}
// The playback counterpart: it has a volume, and a switch unless `sw` is false.
MixerElementInfo playback(const char* name, bool sw = true) { return {name, 0, false, false, true, sw}; }

struct MixerCase {
  const char* name;
  std::vector<MixerElementInfo> elements;
  // An empty optional means that no element may be chosen for that role, so a wrong guess fails
  // just as a missed element does.
  std::optional<MixerElementRef> microphone;
  std::optional<MixerElementRef> monitor;
};

TEST(HeadsetMixerControls, MicrophoneAndMonitorComeFromTheCardsElements) {
  // One element with both capture and playback sides. It can serve as microphone and as monitor at
  // once, so the first case expects the same reference twice.
  MixerElementInfo mic_both{"Mic", 0, true, true, true, true};
  const MixerCase cases[] = {
      {"typical USB headset: PCM out, Mic in and mixed into the output",
       {playback("PCM"), mic_both, playback("Auto Gain Control", false)},
       MixerElementRef{"Mic", 0},
       MixerElementRef{"Mic", 0}},
      {"headset named capture and a sidetone control",
       {playback("Headset"), capture("Headset"), playback("Sidetone")},
       MixerElementRef{"Headset", 0},
       MixerElementRef{"Sidetone", 0}},
      {"capture switch only, no monitoring",
       {playback("Speaker"), capture("Mic", false, true)},
       MixerElementRef{"Mic", 0},
       std::nullopt},
      {"unnamed capture element is still the microphone",
       {playback("PCM"), capture("Line In 2")},
       MixerElementRef{"Line In 2", 0},
       std::nullopt},
      {"a sidetone by another name",
       {capture("Capture"), playback("Headset Sidetone")},
       MixerElementRef{"Capture", 0},
       MixerElementRef{"Headset Sidetone", 0}},
      {"output only: nothing for the microphone", {playback("PCM"), playback("Master")}, std::nullopt, std::nullopt},
  };
  for (const MixerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The result refers to elements by name and index only, so a playback and a capture element
    // that are both called "Headset" give equal references.
    const HeadsetMixerControls got = choose_mixer_controls(c.elements);
    EXPECT_EQ(got.microphone, c.microphone);
    EXPECT_EQ(got.monitor, c.monitor);
  }
}

TEST(HeadsetIdentitySetting, ReadsTheHeadsetSectionAndKeepsShippedValuesForBadOnes) {
  const HeadsetIdentity shipped;
  // Empty text is valid input and leaves every field at its default.
  EXPECT_EQ(parse_headset_identity(""), shipped);
  EXPECT_EQ(shipped.vid, 0);
  EXPECT_EQ(shipped.interface_number, 3);

  // The text mixes line endings, spaces around the equals sign, and hexadecimal with decimal
  // numbers. The sections before and after [Headset] repeat its keys with other values, which must
  // not leak in: a parser that ignored sections would end with product 5 instead of 18.
  const HeadsetIdentity id = parse_headset_identity(
      "[General]\nVendor=0x1111\n\n[Headset]\r\nVendor=0x0d8c\r\nProduct = 18\nInterface=2\nCollection=1\n"
      "UsagePage=0xzz\nUsage=70000\n; comment\n[Other]\nProduct=5\n");
  EXPECT_EQ(id.vid, 0x0D8C);
  EXPECT_EQ(id.pid, 18);
  EXPECT_EQ(id.interface_number, 2);
  EXPECT_EQ(id.collection, 1);
  // One bad value costs only its own field; the good ones in the same section still apply.
  EXPECT_EQ(id.usage_page, shipped.usage_page) << "malformed: shipped value";
  EXPECT_EQ(id.usage, shipped.usage) << "out of range: shipped value";
}

}  // namespace
}  // namespace corvane
