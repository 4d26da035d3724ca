// Game events in virtual time: the mode changes at once and goes back to the
// saved mode 5 s after the last event; wrong arguments change nothing.
#include "lighting/game_event_lighting.h"

#include <gtest/gtest.h>

#include "device/discovery_rig.h"
#include "keyboard/keyboard_device.h"
#include "mouse/mouse_device.h"
#include "profile/json_file.h"
#include "sim/sim_firmware.h"
#include "sim_fault_table.h"

namespace corvane::lighting {
namespace {

// A rig with a simulated keyboard and mouse feeds events to GameEventLighting and moves virtual
// time by hand, so the delay is tested to the millisecond. Each event is followed through several
// places: the device's light parameters, the profile file, the keyboard's own settings block and
// the two callbacks. The rig first sets known modes, 7 on the keyboard and 3 on the mouse, so a
// restore has a visible target. This timer number and the delay after it are handed to the object
// under test, and the tests use the number again to ask whether a restore is still due.
constexpr int kTimer = 1066;
constexpr std::chrono::milliseconds kDelay{5000};

struct GameRig : test::DiscoveryRig {
  GameRig() : events_under_test(loop, kTimer, kDelay) {
    kb_id = sim.add_device(sim_keyboard_spec());
    kb_locator = sim.plug(kb_id, SimLinkKind::cable);
    mouse_id = sim.add_device(sim_mouse_spec());
    mouse_locator = sim.plug(mouse_id, SimLinkKind::cable);
    // The devices have to be discovered before the casts below can reach them. Those casts are to
    // references, so a device of another type throws here rather than leaving a null pointer for a
    // later test.
    pass();
    advance(500);
    kb = &dynamic_cast<CTarnKeyboardDevice&>(*keyboard().device);
    ms = &dynamic_cast<CTarnMouseDevice&>(*mouse().device);
    // Timers belonging to the device entries are stopped, so that advancing the clock runs the
    // restore without their work mixed in.
    for (const auto& e : manager.entries()) loop.stop_timers(e.get());
    events_under_test.set_changed([this](LitDevice& d) { changed.push_back(&d); });
    events_under_test.set_written([this](LitDevice& d, int r) { written.emplace_back(&d, r); });
    // These changes go straight to the devices and not through the object under test. The traffic
    // they cause is cleared afterwards, so a test starts with nothing sent.
    set_mode(*kb, 7);
    set_mode(*ms, 3);
    sim.clear_traffic();
  }
  static void set_mode(LitDevice& d, int mode) {
    LightInfoRecord r = d.GetLightParams();
    r.mode = static_cast<uint8_t>(mode);
    d.SetLightParams(r);
    d.SaveProfile();
  }
  // Byte 1 of the block holds the value from the mode list, not the position in that list which an
  // event carries.
  uint8_t keyboard_block_mode() const { return sim.region(kb_id, SimRegion::config)[1]; }
  // The clock is taken out so that blocks from different moments, or from two rigs, can be
  // compared byte for byte.
  std::vector<uint8_t> keyboard_block() const {
    return test::without_keyboard_clock(sim.region(kb_id, SimRegion::config));
  }
  // Reads the file again instead of asking the device, so it shows what was really saved.
  static int saved_mode(LitDevice& d) {
    return JsonFile::Read(d.profile().ProfilePath())["Device"][0]["LightInfo"]["SelectItem"].asInt();
  }

  GameEventLighting events_under_test;
  SimDeviceId kb_id = kNoSimDevice, mouse_id = kNoSimDevice;
  std::string kb_locator, mouse_locator;
  CTarnKeyboardDevice* kb = nullptr;
  CTarnMouseDevice* ms = nullptr;
  std::vector<LitDevice*> changed;
  std::vector<std::pair<LitDevice*, int>> written;  // each settings write's result
};

TEST(GameEvents, ModeChangesAtOnceAndReturns5SecondsAfterTheLastEvent) {
  GameRig rig;
  // An event names a mode by its position in the list, while the keyboard receives the value
  // stored there; this table turns one into the other.
  const std::vector<int> values = [] {
    DeviceLists l;
    ReadModeList(l, JsonFile::Read(ModeListPath()), 0);
    return l.mode_values;
  }();
  const auto out = rig.events_under_test.event(rig.kb, 0, 4);
  EXPECT_EQ(out.status, GameEventStatus::applied);
  const std::vector<std::pair<LitDevice*, int>> one_write = {{rig.kb, 1}};
  EXPECT_EQ(rig.written, one_write);
  EXPECT_EQ(rig.kb->GetLightParams().mode, 4);
  EXPECT_EQ(rig.kb->GetLightParams().old_mode, 7);
  EXPECT_EQ(GameRig::saved_mode(*rig.kb), 4);
  EXPECT_EQ(rig.keyboard_block_mode(), values.at(4));
  EXPECT_EQ(rig.changed.size(), 1u);

  rig.advance(3000);
  EXPECT_EQ(rig.events_under_test.event(rig.kb, 1, 6).status, GameEventStatus::applied);  // restarts the 5 s
  EXPECT_EQ(rig.kb->GetLightParams().old_mode, 7) << "only wparam 0 saves the mode to return to";
  // This is 7999 ms after the first event, well past its own 5 s, so mode 6 still showing proves
  // that the second event restarted the wait.
  rig.advance(4999);
  EXPECT_EQ(rig.kb->GetLightParams().mode, 6) << "not yet: 5 s after the last event";
  EXPECT_EQ(rig.events_under_test.pending(), rig.kb);
  rig.advance(1);
  EXPECT_EQ(rig.kb->GetLightParams().mode, 7);
  EXPECT_EQ(GameRig::saved_mode(*rig.kb), 7);
  EXPECT_EQ(rig.keyboard_block_mode(), values.at(7));
  EXPECT_EQ(rig.events_under_test.pending(), nullptr);
  EXPECT_EQ(rig.changed.size(), 3u);
  EXPECT_EQ(rig.written.size(), 3u) << "the event's, the second event's and the restore's writes";
  rig.advance(10000);
  EXPECT_FALSE(rig.loop.timer_active(&rig.events_under_test, kTimer)) << "fires once";
}

TEST(GameEvents, TheSavedModeIsThePreviousOneFrom1To20Else1) {
  struct Case {
    int before;
    int saved;
  };
  // Both edges of the range are covered: 1 and 20 are kept, 0 and 21 are not. Starting from 25,
  // the event stores 1, so the restore ends in mode 1 and not back in 25.
  for (const Case c : {Case{7, 7}, Case{25, 1}, Case{0, 1}, Case{20, 20}, Case{21, 1}, Case{1, 1}}) {
    GameRig rig;
    GameRig::set_mode(*rig.kb, c.before);
    rig.events_under_test.event(rig.kb, 0, 2);
    EXPECT_EQ(rig.kb->GetLightParams().old_mode, c.saved) << "before " << c.before;
    rig.advance(5000);
    EXPECT_EQ(rig.kb->GetLightParams().mode, c.saved) << "before " << c.before;
  }
}

TEST(GameEvents, WrongArgumentsChangeNothingAndStartNoRestore) {
  struct Case {
    int wparam;
    int lparam;
    GameEventStatus status;
  };
  const std::size_t modes = ModeListLength(ProfileKind::keyboard);
  ASSERT_GT(modes, 23u);
  // The list's length is itself the first position out of range. Each wrong argument is paired
  // with a valid one, so the status shows which of them was refused.
  const Case cases[] = {
      {3, 2, GameEventStatus::bad_wparam},  {-1, 2, GameEventStatus::bad_wparam},
      {0, -1, GameEventStatus::bad_mode},   {0, static_cast<int>(modes), GameEventStatus::bad_mode},
      {2, 100000, GameEventStatus::bad_mode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wparam) + "/" + std::to_string(c.lparam));
    GameRig rig;
    const LightInfoRecord before = rig.kb->GetLightParams();
    // The flag is set beforehand so that an event which cleared it before checking its arguments
    // would be noticed.
    rig.kb->command_link().set_same_mode(1);
    EXPECT_EQ(rig.events_under_test.event(rig.kb, c.wparam, c.lparam).status, c.status);
    EXPECT_EQ(rig.kb->GetLightParams(), before);
    EXPECT_EQ(rig.kb->command_link().same_mode(), 1u) << "not even the same-mode flag";
    EXPECT_FALSE(rig.loop.timer_active(&rig.events_under_test, kTimer));
    // Runs past the 5 s delay, so a restore started by mistake would have shown itself by now.
    rig.advance(6000);
    EXPECT_EQ(rig.kb->GetLightParams(), before);
    EXPECT_TRUE(rig.commands(rig.kb_locator).empty());
    EXPECT_TRUE(rig.changed.empty());
  }
  GameRig rig;
  EXPECT_EQ(rig.events_under_test.event(nullptr, 0, 1).status, GameEventStatus::no_device);
}

TEST(GameEvents, TheRestoreGoesToTheDeviceTheEventChanged) {
  GameRig rig;
  rig.events_under_test.event(rig.kb, 0, 4);
  // Whatever page is shown later, the keyboard is the one restored.
  rig.advance(5000);
  EXPECT_EQ(rig.kb->GetLightParams().mode, 7);
  EXPECT_EQ(rig.ms->GetLightParams().mode, 3);

  // An event for another device while a restore is due: the first device
  // returns at once, the second 5 s later.
  rig.events_under_test.event(rig.kb, 0, 4);
  rig.advance(1000);
  // Only one device can be waiting at a time. The keyboard is therefore restored here, 1 s after
  // its event, and the mouse takes over the wait and returns at 6 s.
  rig.events_under_test.event(rig.ms, 0, 2);
  EXPECT_EQ(rig.kb->GetLightParams().mode, 7);
  EXPECT_EQ(rig.ms->GetLightParams().mode, 2);
  rig.advance(5000);
  EXPECT_EQ(rig.ms->GetLightParams().mode, 3);
}

// Every fault of the table at every frame of the event's write: the result is
// never success for a failure; the keyboard holds its old block, the new one,
// or the chunks it took and the old bytes after them; the profile holds the
// event's mode; after an unplug not one more frame is tried, the restore 5 s
// later (once discovery has found the keyboard gone) included.
TEST(GameEvents, AFailedWriteIsReportedAndTheProfileStillHoldsTheMode) {
  size_t frames = 0;
  std::vector<uint8_t> written;
  {
    // A run without faults measures how many frames one event sends and what block it leaves. Both
    // then serve as the yardstick for the runs with faults.
    GameRig clean;
    ASSERT_EQ(clean.events_under_test.event(clean.kb, 0, 4).status, GameEventStatus::applied);
    ASSERT_EQ(clean.written.size(), 1u);
    ASSERT_EQ(clean.written.front().second, 1);
    frames = test::frames_attempted(clean.sim, clean.kb_locator);
    ASSERT_GE(frames, 3u) << "begin, the block, end";
    written = clean.keyboard_block();
  }
  for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
    for (const test::FaultRow& row : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(row, frame));
      GameRig rig;
      const std::vector<uint8_t> before = rig.keyboard_block();
      // If the old and new blocks were equal, the later check for a mix of the two would prove
      // nothing.
      ASSERT_NE(before, written);
      rig.sim.add_fault(rig.kb_locator, row.fault);
      const auto out = rig.events_under_test.event(rig.kb, 0, 4);
      // The status says only that the arguments were accepted. Whether the write succeeded comes
      // through the written callback, where 1 means success.
      EXPECT_EQ(out.status, GameEventStatus::applied);
      ASSERT_EQ(rig.written.size(), 1u);
      EXPECT_EQ(rig.written.front().second == 1, !row.fails);
      EXPECT_TRUE(test::new_then_old(rig.keyboard_block(), before, written));
      if (!row.fails) {
        EXPECT_EQ(rig.keyboard_block(), written);
      }
      // The profile is checked for failing rows too: a write the keyboard didn't take must not
      // keep the mode from being saved.
      EXPECT_EQ(GameRig::saved_mode(*rig.kb), 4);
      if (row.unplugs()) {
        rig.pass();  // the grab thread's next pass finds the keyboard gone
        rig.advance(5000);
        // The frame that met the fault counts as attempted, so the total equals its number, and
        // one more would mean something was sent after the unplug.
        EXPECT_EQ(test::frames_attempted(rig.sim, rig.kb_locator), static_cast<size_t>(frame))
            << "nothing is sent after an unplug";
      }
    }
  }
}

}  // namespace
}  // namespace corvane::lighting
