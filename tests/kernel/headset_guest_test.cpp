// The headset's Linux sound layer against a real USB sound card. The guest's
// init makes a UAC2 gadget with the headset's USB identifiers (a microphone
// with a volume and a mute control) on a dummy_hcd port of its own and names
// its configfs folder and port in CORVANE_GUEST_HEADSET_GADGET and
// CORVANE_GUEST_HEADSET_UDC; snd-usb-audio binds it on the host side. What
// reached the card is checked with the kernel's own card list and amixer,
// apart from our code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "guest_rig.h"
#include "headset/headset_config_library.h"
#include "headset/headset_sound.h"
#include "headset/linux/alsa_headset_library.h"
#include "profile/hs6533_profiledata.h"

namespace corvane::guest {
namespace {

constexpr uint16_t kHeadsetVendor = 0x320F;
constexpr uint16_t kHeadsetProduct = 0x6533;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The card that snd-usb-audio made for vid:pid, from /proc/asound/cardN/usbid
// ("320f:6533"), without udev.
std::optional<int> kernel_card(uint16_t vid, uint16_t pid) {
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "%04x:%04x", vid, pid);
  for (int n = 0; n < 32; ++n) {
    std::ifstream in("/proc/asound/card" + std::to_string(n) + "/usbid");
    std::string id;
    if (in >> id && id == wanted) return n;
  }
  return std::nullopt;
}

// Binds the gadget to its port ("" unbinds it): the card is plugged or pulled.
bool plug_card(bool plugged) {
  std::ofstream udc(env("CORVANE_GUEST_HEADSET_GADGET") + "/UDC");
  udc << (plugged ? env("CORVANE_GUEST_HEADSET_UDC") : "") << '\n';
  udc.flush();
  return udc.good() && eventually([&] { return kernel_card(kHeadsetVendor, kHeadsetProduct).has_value() == plugged; });
}

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// amixer's view of a capture control: per channel the percentage, the dB
// figure and the switch, from lines like
// "  Mono: Capture 37 [37%] [-63.00dB] [off]".
struct AmixerChannel {
  int percent;
  std::string db;
  std::string state;
};
std::vector<AmixerChannel> amixer_capture(int card, const std::string& control) {
  const std::string out = output_of("amixer -c " + std::to_string(card) + " sget '" + control + "'");
  static const std::regex line(R"(: Capture -?\d+ \[(\d+)%\] \[(-?[0-9.]+)dB\] \[(on|off)\])");
  std::vector<AmixerChannel> channels;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    channels.push_back({std::stoi((*it)[1]), (*it)[2], (*it)[3]});
  if (channels.empty()) ADD_FAILURE() << "amixer shows no capture channel of '" << control << "':\n" << out;
  return channels;
}

class HeadsetCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_usb() || env("CORVANE_GUEST_HEADSET_GADGET").empty())
      GTEST_SKIP() << "this guest has no headset gadget";
    ASSERT_TRUE(plug_card(true)) << "the headset's sound card did not appear";
  }
  void TearDown() override {
    if (!IsSkipped()) plug_card(true);  // the next case starts with the card there
  }

  int read(AlsaHeadsetLibrary& lib, const EndpointDescriptor& mic, const char* property, std::string& text) {
    PropertyValue v;
    const int result = lib.PropertyControl(mic, property, v, kAllChannels, kPropertyRead);
    text = v.text();
    return result;
  }
};

// The start of the headset's sound settings with the card there and pulled:
// only a missing card says "ConfLibInit called failed!" and leaves the
// headset's features off.
TEST_F(HeadsetCardTest, StartFindsTheCardByTheHeadsetsIdentifiers) {
  struct Case {
    const char* name;
    bool plugged;
    int init_result;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"card plugged", true, kLibraryOk, {}},
      {"card pulled", false, kLibraryFailed, {kConfLibInitFailedText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(plug_card(c.plugged));
    AlsaHeadsetLibrary lib(kHeadsetVendor, kHeadsetProduct);
    EXPECT_EQ(lib.ConfLibInit(), c.init_result);
    if (c.plugged) {
      EXPECT_EQ(std::optional<int>(lib.card()), kernel_card(kHeadsetVendor, kHeadsetProduct));
      EXPECT_FALSE(lib.has_equaliser()) << "the guest runs no sound server";
    }

    CHs6533Profiledata profile;
    HeadsetSound sound(profile);
    std::vector<std::string> messages;
    sound.set_message_sink([&](const std::string& text) { messages.push_back(text); });
    sound.Start(std::make_unique<AlsaHeadsetLibrary>(kHeadsetVendor, kHeadsetProduct));
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(sound.active(), c.plugged);
  }
}

// Level and mute written through the layer reach the card's capture control:
// the layer reads them back, and amixer sees the same percentage, dB figure
// and switch.
TEST_F(HeadsetCardTest, MicrophoneLevelAndMuteReachTheCard) {
  AlsaHeadsetLibrary lib(kHeadsetVendor, kHeadsetProduct);
  ASSERT_EQ(lib.ConfLibInit(), kLibraryOk);
  ASSERT_TRUE(lib.controls().microphone) << "no capture control chosen on card " << lib.card();
  const std::string control = lib.controls().microphone->name;
  EndpointDescriptor mic;
  ASSERT_EQ(lib.GetDeviceById(kCaptureEndpoints, 0, mic), kLibraryOk);

  std::string text;
  ASSERT_EQ(read(lib, mic, "GetSupportFeature", text), kLibraryOk);
  const int features = std::stoi(text);
  EXPECT_EQ(features & (headset_feature::mic_level | headset_feature::mic_mute),
            headset_feature::mic_level | headset_feature::mic_mute)
      << text;

  struct Case {
    int level;
    bool muted;
  };
  const Case cases[] = {{37, true}, {80, false}, {0, true}, {100, false}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.muted ? ", muted" : ", not muted"));
    PropertyValue level = PropertyValue::of_float(static_cast<float>(c.level) / 100.0f);
    ASSERT_EQ(lib.PropertyControl(mic, "VolumeScalarControl", level, kAllChannels, kPropertyWrite), kLibraryOk);
    PropertyValue mute = PropertyValue::of_int(c.muted ? 1 : 0);
    ASSERT_EQ(lib.PropertyControl(mic, "MuteControl", mute, kAllChannels, kPropertyWrite), kLibraryOk);

    ASSERT_EQ(read(lib, mic, "VolumeScalarControl", text), kLibraryOk);
    EXPECT_EQ(std::lround(std::stod(text) * 100), c.level) << text;
    ASSERT_EQ(read(lib, mic, "MuteControl", text), kLibraryOk);
    EXPECT_EQ(text, c.muted ? "1" : "0");
    std::string db;
    ASSERT_EQ(read(lib, mic, "VolumeControl", db), kLibraryOk);

    for (const AmixerChannel& ch : amixer_capture(lib.card(), control)) {
      EXPECT_EQ(ch.percent, c.level);
      EXPECT_EQ(ch.db, db);
      EXPECT_EQ(ch.state, c.muted ? "off" : "on");
    }
  }
}

}  // namespace
}  // namespace corvane::guest
