// The music feed: capture only while wanted, analysis on the capture side,
// band values delivered on the main loop, every third packet.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "lighting/music/music_feed.h"
#include "platform/manual_loop.h"

namespace corvane::lighting::music {
namespace {

struct FakeCapture : AudioCapture {
  // The shared counter goes up here and down in the destructor, so a test can tell from outside
  // whether the feed has destroyed its capture object.
  explicit FakeCapture(bool can_start, int& alive) : can_start(can_start), alive(alive) { ++alive; }
  ~FakeCapture() override { --alive; }
  bool start(Packet p) override {
    packet = std::move(p);
    return can_start;
  }
  void stop() override { packet = nullptr; }
  std::string source() const override { return "fake.monitor"; }
  bool can_start;
  int& alive;
  Packet packet;
};

struct FeedRig {
  explicit FeedRig(bool can_start = true)
      : feed(loop, [this, can_start] {
          auto c = std::make_unique<FakeCapture>(can_start, captures);
          // A plain pointer that owns nothing: once the feed has dropped the capture it dangles,
          // so play() may be called only while capturing.
          last = c.get();
          ++made;
          return c;
        }, [this](const BandAnalysis::Output& out) {
          if (out.keyboard) keyboard.push_back(*out.keyboard);
          if (out.mouse) mouse.push_back(*out.mouse);
        }) {}
  // A tone in bin 50 (keyboard and mouse band 2), then silence, alternating.
  void play(int packets) {
    std::vector<int16_t> tone(kBlockSamples);
    // The sine makes 50 whole cycles in one block, so its energy falls in bin 50. With 20 bins to
    // a band that is band 50 / 20 = 2.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 50 * static_cast<double>(i) / kBlockSamples));
    // Band values grow from the change between successive spectra, so a steady tone would soon
    // count as no change. Alternating with an empty packet makes every block differ from the one
    // before.
    for (int i = 0; i < packets; ++i) last->packet(i % 2 == 0 ? std::span<const int16_t>(tone) : std::span<const int16_t>());
  }
  ManualLoop loop;
  int captures = 0, made = 0;
  FakeCapture* last = nullptr;
  std::vector<KeyboardBands> keyboard;
  std::vector<MouseBands> mouse;
  // Declared last, so it is built after the counters its factory writes to and destroyed before
  // them, while the capture's destructor can still count down.
  MusicFeed feed;
};

TEST(MusicFeed, CapturesOnlyWhileWanted) {
  FeedRig rig;
  rig.feed.set_wanted(false);
  EXPECT_EQ(rig.made, 0) << "nobody wants music: no sound-server client";
  rig.feed.set_wanted(true);
  // Asking again while already capturing must not make a second capture, so made stays at 1.
  rig.feed.set_wanted(true);
  EXPECT_EQ(rig.made, 1);
  EXPECT_TRUE(rig.feed.capturing());
  EXPECT_EQ(rig.feed.source(), "fake.monitor");
  rig.feed.set_wanted(false);
  EXPECT_EQ(rig.captures, 0) << "stopping ends the capture object";
  EXPECT_EQ(rig.feed.source(), "");

  FeedRig refused(false);
  refused.feed.set_wanted(true);
  EXPECT_FALSE(refused.feed.capturing()) << "a capture that cannot start is dropped";
  EXPECT_EQ(refused.captures, 0);
}

TEST(MusicFeed, BandValuesReachTheMainLoopForThePresentKinds) {
  struct Case {
    bool keyboard, mouse;
    size_t keyboard_out, mouse_out;
  };
  // Six packets at one output per three give 2 for a present kind. With neither kind present
  // nothing is delivered, yet all six packets are still counted.
  for (const Case& c : {Case{true, true, 2, 2}, Case{true, false, 2, 0}, Case{false, false, 0, 0}}) {
    FeedRig rig;
    rig.feed.set_targets(c.keyboard, c.mouse);
    rig.feed.set_wanted(true);
    rig.play(6);
    EXPECT_TRUE(rig.keyboard.empty()) << "nothing arrives before the main loop runs";
    rig.loop.run_pending();
    EXPECT_EQ(rig.feed.packets(), 6u);
    ASSERT_EQ(rig.keyboard.size(), c.keyboard_out) << "every third packet";
    ASSERT_EQ(rig.mouse.size(), c.mouse_out);
    if (c.keyboard) {
      EXPECT_GT(rig.keyboard[0][2], 100) << "the tone's band";
      // Band 12 covers bins 240 to 259, far from the tone in bin 50.
      EXPECT_EQ(rig.keyboard[0][12], 0) << "a band without sound";
    }
  }
}

TEST(MusicFeed, DeliveriesAfterTheFeedIsGoneAreDropped) {
  ManualLoop loop;
  int delivered = 0;
  {
    // The null factory is never needed, since set_wanted() is not called and the spectra are
    // handed in directly. The third one completes a band set, and the feed is destroyed before the
    // loop gets to run.
    MusicFeed feed(loop, nullptr, [&](const BandAnalysis::Output&) { ++delivered; });
    feed.set_targets(true, false);
    for (int i = 0; i < 3; ++i) feed.spectrum(Spectrum{});
  }
  loop.run_pending();
  EXPECT_EQ(delivered, 0);
}

}  // namespace
}  // namespace corvane::lighting::music
