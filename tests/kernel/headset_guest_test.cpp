// The headset's Linux sound layer against a real USB sound card. The guest's
// init makes a UAC2 gadget with the headset's USB identifiers (a microphone
// with a volume and a mute control) on USB/IP's virtual device controller and
// names the controller in CORVANE_GUEST_HEADSET_UDC; these cases plug the card
// by linking that controller to USB/IP's virtual host controller, where
// snd-usb-audio binds it. What reached the card is checked with the kernel's
// own card list and amixer, apart from our code.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

bool write_sysfs(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

const std::string kVirtualHost = "/sys/devices/platform/vhci_hcd.0";
constexpr const char* kHighSpeedPort0 = "0";

// Links the gadget's virtual device controller to port 0 of the virtual host
// controller over a local stream socket, as USB/IP does over the network. The
// kernel keeps both ends; ours are closed.
bool link_card() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  const std::string device = "/sys/devices/platform/" + env("CORVANE_GUEST_HEADSET_UDC");
  // port, socket, device id (bus 1, device 2), USB_SPEED_HIGH
  const bool ok = write_sysfs(device + "/usbip_sockfd", std::to_string(ends[0])) &&
                  write_sysfs(kVirtualHost + "/attach", std::string(kHighSpeedPort0) + " " +
                                                            std::to_string(ends[1]) + " 65538 3");
  close(ends[0]);
  close(ends[1]);
  return ok;
}

// Plugs the card in or pulls it out, and waits until the kernel's card list
// says so. A link just pulled may still be winding down on the device side:
// linking again is retried until it is taken.
bool plug_card(bool plugged) {
  auto there = [] { return kernel_card(kHeadsetVendor, kHeadsetProduct).has_value(); };
  if (there() == plugged) return true;
  if (plugged ? !eventually(link_card) : !write_sysfs(kVirtualHost + "/detach", kHighSpeedPort0)) return false;
  return eventually([&] { return there() == plugged; });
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
  std::printf("  amixer -c %d sget '%s':\n%s", card, control.c_str(), out.c_str());
  std::vector<AmixerChannel> channels;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    channels.push_back({std::stoi((*it)[1]), (*it)[2], (*it)[3]});
  if (channels.empty()) ADD_FAILURE() << "amixer shows no capture channel of '" << control << "':\n" << out;
  return channels;
}

class HeadsetCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_usb() || env("CORVANE_GUEST_HEADSET_UDC").empty())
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
