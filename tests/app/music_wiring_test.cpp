// Music in the main window: the capture runs only while an attached keyboard
// is in the music mode, and data copied in by other programs reaches it.
#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "keyboard/keyboard_device.h"
#include "platform/paths.h"

#include <filesystem>

namespace corvane {
namespace {

// Drives a window with one simulated keyboard and checks how mode changes and copied-in data take
// effect. SetUp gives the window a capture factory that counts its calls and returns a silent
// capture, then plugs the keyboard in. The tests change the mode through the device or pass byte
// arrays to copy_data, then read back the feed, the keyboard or its effect engine.
struct IdleCapture : lighting::music::AudioCapture {
  bool start(Packet) override { return true; }
  void stop() override {}
  std::string source() const override { return "idle.monitor"; }
};

class MusicWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before init, so that every capture the window asks for from then on is silent and
    // counted.
    rig.window->make_music_capture = [this] {
      ++made;
      return std::make_unique<IdleCapture>();
    };
    ASSERT_TRUE(rig.init());
    locator = rig.plug(sim_keyboard_spec());
    kb = dynamic_cast<CTarnKeyboardDevice*>(rig.entry(kKeyboardKind)->device.get());
    ASSERT_NE(kb, nullptr);
  }
  // Rewrites the record as read except for the mode, and runs the pending loop work so callers can
  // check capturing() at once.
  void set_mode(int mode) {
    LightInfoRecord r = kb->GetLightParams();
    r.mode = static_cast<uint8_t>(mode);
    kb->SetLightParams(r);
    kb->ApplyProfile();
    rig.loop.run_pending();
  }
  bool capturing() { return rig.window->music().feed().capturing(); }
  // Packs values as little-endian 32-bit integers into 4 * count bytes, zeros filling the rest: -2
  // gives FE FF FF FF, 600 gives 58 02 00 00. count must not be below the number of values, since
  // writes are by index.
  static QByteArray le32(std::initializer_list<int32_t> values, size_t count) {
    QByteArray out(static_cast<qsizetype>(4 * count), '\0');
    size_t i = 0;
    for (int32_t v : values) {
      for (int b = 0; b < 4; ++b) out[static_cast<qsizetype>(4 * i + b)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF);
      ++i;
    }
    return out;
  }

  testing::WindowRig rig;
  std::string locator;
  CTarnKeyboardDevice* kb = nullptr;
  int made = 0;
};

TEST_F(MusicWiringTest, CaptureRunsOnlyWhileAKeyboardIsInTheMusicMode) {
  set_mode(3);
  EXPECT_FALSE(capturing());
  EXPECT_EQ(made, 0) << "no sound-server client while nobody wants music";
  set_mode(21);
  EXPECT_TRUE(capturing());
  set_mode(2);
  EXPECT_FALSE(capturing());
  set_mode(21);
  ASSERT_TRUE(capturing());
  rig.unplug(locator);
  rig.loop.run_pending();
  EXPECT_FALSE(capturing()) << "the keyboard went away";
  // Each entry into mode 21 makes a new capture; the one ended by mode 2 is not reused.
  EXPECT_EQ(made, 2);
}

TEST_F(MusicWiringTest, CopiedDataReachesTheKeyboard) {
  EXPECT_TRUE(rig.window->copy_data(2, le32({1, -2, 3, 4, 5, 600}, 6)));
  EXPECT_EQ(kb->audio_block(), (std::array<int32_t, 6>{1, -2, 3, 4, 5, 600}));
  EXPECT_FALSE(rig.window->copy_data(2, le32({9}, 2))) << "only whole blocks of six";
  EXPECT_EQ(kb->audio_block()[0], 1);

  // Three spectra (the band values go out on every third), bin 45 changing each time.
  for (int32_t level : {2000, 0, 2000}) {
    QByteArray spectrum = le32({}, 500);
    // Overwrites bytes 180 to 183 in place, so the array keeps its 2000 bytes.
    spectrum.replace(4 * 45, 4, le32({level}, 1));
    EXPECT_TRUE(rig.window->copy_data(1, spectrum));
  }
  EXPECT_FALSE(rig.window->copy_data(1, le32({}, 499)));
  rig.loop.run_pending();
  const auto bands = kb->lighting().with_engine([](lighting::EffectEngine& e) { return e.music()->take(); });
  EXPECT_EQ(bands[2], 105) << "(0 + 2000) / 20, then (100 + 2000) / 20, then (105 + 2000) / 20";
  EXPECT_EQ(bands[3], 0);
}

// Nothing in the body writes the user's file; init in SetUp has done it.
TEST_F(MusicWiringTest, TheStyleFileIsRestoredFromTheShippedCopyAtStart) {
  const auto user = paths::user_folder() / lighting::music::kAudioStyleFileName;
  const auto shipped = lighting::music::ReadAudioStyles(paths::default_data_folder() / lighting::music::kAudioStyleFileName);
  ASSERT_TRUE(std::filesystem::exists(user)) << "written to the (empty) user folder";
  EXPECT_EQ(lighting::music::ReadAudioStyles(user), shipped);
  EXPECT_EQ(rig.window->music_styles(), shipped);
  EXPECT_EQ(shipped.names[2], "第三组");
}

}  // namespace
}  // namespace corvane
