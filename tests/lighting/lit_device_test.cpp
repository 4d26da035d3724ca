// The lighting of attached devices on the simulator: the thread's life, the
// frame output to the page and the keyboard, same-mode and host control,
// key reactions from sync reports, and the custom colour groups' writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/discovery_rig.h"
#include "keyboard/keyboard_device.h"
#include "lighting/frame_output.h"
#include "lighting/same_mode_lighting.h"
#include "sim/sim_devices.h"
#include "sim_fault_table.h"

namespace corvane {
namespace {

using lighting::KeyColour;

// Stands in for the page: it counts paints and keeps the last colours shown. They are copied
// because a span does not own its data. Tests clear visible to act as a hidden page.
struct PaintingView : test::RecordingEvents {
  bool key_colours_visible(const CTarnUSBDevice&) const override { return visible; }
  void show_key_colours(CTarnUSBDevice&, std::span<const LedColour> colours) override {
    painted.assign(colours.begin(), colours.end());
    ++paints;
  }
  bool visible = true;
  int paints = 0;
  std::vector<LedColour> painted;
};

// A constant colour makes screen mode 22 predictable: at full level an LED's red must be
// scale(200, 255) and its blue scale(50, 255).
struct FixedScreen : lighting::ScreenSampler {
  lighting::Rgb centre_colour() override { return {200, 100, 50}; }
};

// A simulated keyboard on its cable, attached and read, with the lighting thread stopped. Tests
// then call LightingPass and SendLightFrame themselves and move virtual time with advance, so the
// number of steps and ticks is theirs to decide.
struct LitKeyboard : test::DiscoveryRig {
  LitKeyboard() {
    device = sim.add_device(sim_keyboard_spec());
    locator = sim.plug(device, SimLinkKind::cable);
    pass();
    advance(500);
    // Casting to a reference throws if the attached device is of another class, so kb is not left
    // null.
    kb = &dynamic_cast<CTarnKeyboardDevice&>(*keyboard().device);
    // The tests drive the passes themselves, in virtual time.
    running_after_attach = kb->lighting_thread_running();
    // The thread is stopped before the clock, view and sampler are replaced, so no pass of its own
    // can run while they change.
    EXPECT_EQ(kb->StopLightingThread(), StopOutcome::ended);
    kb->set_lighting_clock([this] { return static_cast<int64_t>(loop.now().count()); });
    kb->set_view(&view);
    kb->lighting().set_screen_sampler(&screen);
    // Attaching writes frames too; clearing them here lets the tests count from zero.
    sim.clear_traffic();
  }
  // Starts from the current parameters so that fields not set here keep their values; the new mode
  // takes effect through ApplyProfile.
  void set_mode(int mode, int multi = 0) {
    LightInfoRecord r = kb->GetLightParams();
    r.mode = static_cast<uint8_t>(mode);
    r.brightness = 5;
    r.speed = 5;  // a step on every pass
    r.multicolor = static_cast<uint8_t>(multi);
    kb->SetLightParams(r);
    kb->ApplyProfile();
  }
  // Counts the 0x12 reports, not whole frames: one streamed frame may be cut into several, so
  // tests compare this with zero and use frames_sent() for frames.
  int stream_frames() const {
    int n = 0;
    for (const auto& f : sim.frames_written(locator)) n += f[3] == 0x12;
    return n;
  }
  // A key slot that has an LED, and its LED.
  std::pair<int, int> mapped_key() const {
    // The map goes from key slot to LED, with 255 for a slot that has none. The size check keeps a
    // slot number beyond the map from being read. Without a match the result is {-1, -1}, which is
    // why callers assert key >= 0 before indexing with it.
    const auto& map = kb->key_map();
    for (size_t i = 0; i < lighting::kKeyOrderCount; ++i) {
      const uint8_t k = lighting::kKeyOrder[i];
      if (k < map.size() && map[k] != 255) return {k, map[k]};
    }
    return {-1, -1};
  }

  SimDeviceId device = kNoSimDevice;
  std::string locator;
  CTarnKeyboardDevice* kb = nullptr;
  bool running_after_attach = false;
  PaintingView view;
  FixedScreen screen;
};

TEST(LightingThread, RunsFromTheStateReadToRemovalAndStopsInTime) {
  LitKeyboard rig;
  EXPECT_TRUE(rig.running_after_attach) << "started at the end of the state read";
  rig.kb->StartLightingThread();
  rig.kb->StartLightingThread();  // a running thread is stopped first
  EXPECT_TRUE(rig.kb->lighting_thread_running());
  rig.sim.unplug(rig.locator);
  rig.pass();
  EXPECT_FALSE(rig.kb->lighting_thread_running()) << "stopped when the keyboard went away";
  EXPECT_FALSE(rig.kb->LightingPass(0)) << "a closed link: the thread waits instead of stepping";
}

TEST(FrameOutput, OnlyMusicAndScreenModesStream) {
  LitKeyboard rig;
  rig.set_mode(3);
  rig.kb->LightingPass(0);
  rig.kb->SendLightFrame();
  // Drained before counting, so that a frame still waiting to be sent could not be missed.
  rig.kb->streamer().drain();
  EXPECT_EQ(rig.stream_frames(), 0);
  EXPECT_EQ(rig.view.paints, 1) << "the page still shows the effect";
  rig.view.visible = false;
  rig.advance(5);
  // With the page hidden and mode 3 not streaming, the tick at 5 ms finds no work and ends its
  // timer; set_mode(22) below has to bring it back.
  EXPECT_FALSE(rig.timer(rig.keyboard(), 1000)) << "nothing to paint or stream: the tick stops";

  rig.set_mode(22);
  EXPECT_TRUE(rig.timer(rig.keyboard(), 1000)) << "the tick runs for the stream";
  rig.kb->LightingPass(0);
  rig.kb->SendLightFrame();
  rig.kb->streamer().drain();
  EXPECT_GT(rig.stream_frames(), 0);
  EXPECT_EQ(rig.kb->streamer().frames_sent(), 1);
  const auto [key, led] = rig.mapped_key();
  ASSERT_GE(key, 0);
  // The frame region holds three bytes per LED, so 3 * led is its red and 3 * led + 2 its blue.
  const std::vector<uint8_t> held = rig.sim.region(rig.device, SimRegion::frame);
  EXPECT_EQ(held[3 * led], lighting::scale(200, 255)) << "the keyboard holds the last streamed frame";
  EXPECT_EQ(held[3 * led + 2], lighting::scale(50, 255));
  rig.advance(5);
  rig.kb->streamer().drain();
  EXPECT_EQ(rig.kb->streamer().frames_sent(), 2) << "the tick sends one every 5 ms";
}

TEST(FrameOutput, HostLightingControlOffSendsNothing) {
  LitKeyboard rig;
  rig.set_mode(22);
  rig.kb->set_host_lighting_control(false);
  rig.kb->LightingPass(0);
  rig.kb->SendLightFrame();
  // Long enough for four ticks of 5 ms, so the silence covers the timer as well as the direct call
  // above.
  rig.advance(20);
  rig.kb->streamer().drain();
  EXPECT_EQ(rig.view.paints, 0);
  EXPECT_EQ(rig.stream_frames(), 0);
}

TEST(FrameOutput, OffTheLightingTabTheKeysShowBlack) {
  LitKeyboard rig;
  rig.set_mode(1);
  rig.kb->LightingPass(0);
  rig.kb->SwitchFunctionTab(2);
  rig.kb->SendLightFrame();
  ASSERT_EQ(rig.view.painted.size(), lighting::kKeySlots);
  EXPECT_EQ(rig.view.painted[12], LedColour{});
  // No pass is driven between the two tab switches, so the level of 255 seen afterwards comes from
  // the colours of the first pass: the other tab hid them without erasing them.
  rig.kb->SwitchFunctionTab(1);
  rig.kb->SendLightFrame();
  EXPECT_EQ(rig.view.painted[12].brightness, 255);
}

TEST(SameMode, TheFlagPausesTheDevicesOwnEffect) {
  LitKeyboard rig;
  rig.set_mode(3);
  rig.kb->command_link().set_same_mode(1);
  // A marker the effect would not produce: at brightness 5 it sets level 255, not 4. If it
  // outlives twenty passes, the device's own effect wrote nothing to slot 12.
  rig.kb->SetLedColour(12, {1, 2, 3, 4});
  for (int i = 0; i < 20; ++i) rig.kb->LightingPass(i);
  EXPECT_EQ(rig.kb->GetLedColour(12), (LedColour{1, 2, 3, 4})) << "only the same-mode thread writes";
  rig.kb->command_link().set_same_mode(0);
  rig.kb->LightingPass(20);
  EXPECT_EQ(rig.kb->GetLedColour(12).brightness, 255);
}

TEST(KeyReactions, SyncReportsReachTheEffectInItsModes) {
  LitKeyboard rig;
  const auto [key, led] = rig.mapped_key();
  ASSERT_GE(key, 0);
  // The code carries an LED number, while key_state is indexed by key slot, so reading it at key
  // also checks the way back from LED to key.
  auto state_of = [&] {
    return rig.kb->lighting().with_engine([&](lighting::EffectEngine& e) { return e.state().key_state[key]; });
  };
  rig.set_mode(3);
  rig.kb->on_sync_code(static_cast<uint16_t>(0x500 + led), false);
  // The reaction arrives through the event loop, so the state is read only after the pending work
  // has run.
  rig.loop.run_pending();
  EXPECT_EQ(state_of(), 0) << "mode 3 has no key reaction";
  rig.set_mode(8);
  rig.kb->on_sync_code(static_cast<uint16_t>(0x500 + led), false);
  rig.loop.run_pending();
  EXPECT_EQ(state_of(), 1);
  // 0x500 plus the LED moves the key to state 1, and 0x600 plus the same LED moves it on to state
  // 2.
  rig.kb->on_sync_code(static_cast<uint16_t>(0x600 + led), false);
  rig.loop.run_pending();
  EXPECT_EQ(state_of(), 2);
}

TEST(CustomGroups, LoadingSendsTheGroupsColoursToTheirLeds) {
  LitKeyboard rig;
  const auto [key, led] = rig.mapped_key();
  ASSERT_GE(key, 0);
  std::vector<Rgba> colours(lighting::kKeySlots);
  colours[static_cast<size_t>(key)] = {11, 22, 33, 255};
  // Stored before mode 19 is set, because applying that mode is what loads the group and sends it.
  rig.kb->keyboard_profile().WriteCustomLightColours(0, colours);
  rig.set_mode(19);
  // The profile's colours are ordered by key slot but the device's memory by LED, three bytes
  // each. The colour stored at key must therefore turn up at 3 * led.
  const std::vector<uint8_t> memory = rig.sim.region(rig.device, SimRegion::colours);
  EXPECT_EQ(memory[3 * led], 11);
  EXPECT_EQ(memory[3 * led + 2], 33);
  EXPECT_EQ(rig.kb->GetLedColour(static_cast<size_t>(key)).red, 11);
  rig.kb->LightingPass(0);
  EXPECT_EQ(rig.kb->GetLedColour(static_cast<size_t>(key)), (LedColour{11, 22, 33, 255})) << "mode 19 sets the level";
}

TEST(CustomGroups, EveryFrameFaultIsReportedAndPauses) {
  // Begin, ten chunks of 56 bytes (510 bytes on the cable), end.
  constexpr int kFrames = 12;
  // The group's send, and a key clicked in mode 19 (which sends the same frames).
  const std::vector<std::pair<const char*, int (*)(CTarnKeyboardDevice&)>> operations = {
      {"SendCustomColours", [](CTarnKeyboardDevice& kb) { return kb.SendCustomColours(); }},
      {"WriteKeyColours", [](CTarnKeyboardDevice& kb) { return kb.WriteKeyColours(3); }}};
  for (const auto& [operation, run] : operations)
  for (const test::FaultRow& c : test::fault_table()) {
    SCOPED_TRACE(std::string(operation) + ", " + c.name);
    std::unique_ptr<LitKeyboard> shared;
    // Puts the fault at frame 1, then 2, up to 12, so the opening frame, each chunk and the
    // closing frame are all hit in turn.
    for (int frame = 1; frame <= kFrames; ++frame) {
      // An unplugged keyboard needs a fresh rig; the other faults leave the link as it was.
      if (!shared || c.unplugs()) {
        // The old rig is destroyed first; assigning the new one directly would build it while the
        // old one was still alive.
        shared.reset();
        shared = std::make_unique<LitKeyboard>();
        shared->set_mode(19);
      }
      LitKeyboard& rig = *shared;
      // Faults, pauses and traffic from the previous round are dropped together, so the result,
      // the pause and the frame count below belong to this fault alone.
      rig.sim.clear_faults(rig.locator);
      rig.pauses.clear();
      rig.sim.clear_traffic();
      SimFault fault = c.fault;
      fault.frame = frame;
      rig.sim.add_fault(rig.locator, fault);
      const int r = run(*rig.kb);
      // Both operations return 1 for success, so a result other than 1 must match what the table
      // says about the fault.
      EXPECT_EQ(r != 1, c.fails) << "frame " << frame;
      // A failed send must leave a pause of 200 in the rig's list, and a send that succeeds must
      // not.
      const bool paused = std::count(rig.pauses.begin(), rig.pauses.end(), 200) > 0;
      EXPECT_EQ(paused, c.fails) << "frame " << frame;
      if (c.fails) continue;
      EXPECT_EQ(rig.sim.frames_written(rig.locator).size(), static_cast<size_t>(kFrames));
      break;  // a reply for another command is read past at any frame
    }
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(SameMode, TheSameModeColourReachesEveryKeyOfFollowingDevices) {
  LitKeyboard rig;
  // Declared after rig, and so destroyed before it: same holds a plain pointer to the rig's
  // keyboard.
  lighting::SameModeLighting same;
  same.set_devices({rig.kb});
  same.set_setting({.type = lighting::SameModeType::blink, .brightness = 5, .speed = 4, .red = 1, .green = 2,
                    .blue = 3});
  EXPECT_FALSE(same.pass(0)) << "nobody follows";
  rig.kb->command_link().set_same_mode(1);
  // The device's own thread is stopped by the rig, so the colours checked below come from these
  // passes. Blink begins dark; the seventh pass at 1400 makes the step that lights the keys.
  EXPECT_TRUE(same.pass(1399));
  EXPECT_EQ(rig.kb->GetLedColour(169), LedColour{}) << "blink starts off";
  for (int i = 0; i < 7; ++i) same.pass(1400);  // speed 4: a step every 7 passes
  for (size_t k : {size_t{0}, size_t{12}, size_t{169}}) EXPECT_EQ(rig.kb->GetLedColour(k), (LedColour{1, 2, 3, 255}));
  // Started only after the stepped checks, since a running thread would add passes of its own to
  // the count of seven.
  same.start();
  EXPECT_TRUE(same.running());
  EXPECT_EQ(same.stop(), StopOutcome::ended);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The 0x12 frames written since the traffic was cleared, put back together:
// a new frame starts at offset 0.
std::vector<std::vector<uint8_t>> streamed_frames(const LitKeyboard& rig) {
  std::vector<std::vector<uint8_t>> frames;
  for (const SimReport& f : rig.sim.frames_written(rig.locator)) {
    if (f[3] != 0x12) continue;
    const size_t length = f[4];
    // The offset is little-endian: 0x38 and 0x01 in bytes 5 and 6 give 0x138 = 312. Byte 4 is the
    // chunk's length and its data begins at byte 8.
    const size_t offset = static_cast<size_t>(f[5] | f[6] << 8);
    if (offset == 0) frames.emplace_back();
    // Each chunk must continue exactly where the last one ended. A lost, repeated or swapped chunk
    // gives an empty result, which cannot equal the frames a test expects.
    if (frames.empty() || frames.back().size() != offset) return {};  // a chunk out of place
    frames.back().insert(frames.back().end(), f.begin() + 8, f.begin() + 8 + static_cast<ptrdiff_t>(length));
  }
  return frames;
}

TEST(FrameStreamer, EveryFrameReachesTheKeyboardInOrderByteForByte) {
  // Lengths change between frames: a short frame after a long one sends only
  // its own bytes, whatever the streamer's buffers held before.
  LitKeyboard rig;
  const std::vector<std::vector<uint8_t>> sent = {
      std::vector<uint8_t>(lighting::kLedFrameSize, 0x11),
      [] {
        std::vector<uint8_t> f(lighting::kLedFrameSize);
        // Neighbouring bytes differ by 7, wrapping at 256, so a chunk shifted by a byte would
        // show, which the frames of one repeated value cannot reveal.
        for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7 + 3);
        return f;
      }(),
      std::vector<uint8_t>(30, 0x5A),
      std::vector<uint8_t>(57, 0xC3),
      std::vector<uint8_t>(lighting::kLedFrameSize, 0x00),
  };
  for (const auto& frame : sent) {
    rig.kb->streamer().submit(frame);
    // Each frame is drained before the next is submitted, so all five must arrive as separate
    // frames and in order.
    rig.kb->streamer().drain();
  }
  EXPECT_EQ(rig.kb->streamer().frames_sent(), static_cast<int>(sent.size()));
  EXPECT_EQ(streamed_frames(rig), sent);
}

TEST(FrameOutput, TheKeyboardGetsTheColoursWhileThePageShowsBlack) {
  // Off the lighting tab the page's keys are black; the stream still carries
  // the effect's colours, and the page is painted only when it changes.
  LitKeyboard rig;
  rig.set_mode(22);
  rig.kb->LightingPass(0);
  rig.kb->SwitchFunctionTab(2);
  const auto [key, led] = rig.mapped_key();
  ASSERT_GE(key, 0);
  for (int tick = 0; tick < 3; ++tick) {
    rig.kb->SendLightFrame();
    rig.kb->streamer().drain();
  }
  // Three ticks send three frames but paint once: the first paints the black keys, and the next
  // two find nothing changed.
  EXPECT_EQ(rig.view.paints, 1) << "unchanged black keys are not painted again";
  EXPECT_EQ(rig.view.painted[static_cast<size_t>(key)], LedColour{});
  const auto frames = streamed_frames(rig);
  ASSERT_EQ(frames.size(), 3u);
  // No pass is driven after the first, so the snapshot taken now still holds the colours all three
  // ticks sent.
  const std::vector<uint8_t> expected =
      lighting::build_led_frame(rig.kb->lighting().snapshot(), rig.kb->led_map(),
                                static_cast<size_t>(rig.kb->led_count()));
  for (const auto& f : frames) EXPECT_EQ(f, expected);
  // Checked against the sampler's red as well, so the comparison above cannot succeed with frames
  // that are merely black on both sides.
  EXPECT_EQ(frames[0][3 * static_cast<size_t>(led)], lighting::scale(200, 255));
}

}  // namespace
}  // namespace corvane
