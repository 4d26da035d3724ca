#include <gtest/gtest.h>

#include "device/discovery_rig.h"
#include "device/sync_codes.h"
#include "sim/sim_devices.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;
using test::DiscoveryRig;

TEST(SyncCodes, ActionsByKind) {
  struct Case {
    uint16_t code;
    SyncColumn column;
    SyncAction action;
  };
  const Case cases[] = {
      {0x0401, SyncColumn::keyboard, SyncAction::reread},
      {0x0401, SyncColumn::pad_or_headset, SyncAction::reread},
      {0x0402, SyncColumn::keyboard, SyncAction::onboard_change_reread},
      {0x0402, SyncColumn::mouse_wired, SyncAction::none},
      {0x0403, SyncColumn::mouse_wired, SyncAction::click_reaction},
      {0x0403, SyncColumn::mouse_receiver, SyncAction::none},
      {0x0405, SyncColumn::pad_or_headset, SyncAction::none},
      {0x0512, SyncColumn::keyboard, SyncAction::key_press},
      {0x06FF, SyncColumn::keyboard, SyncAction::key_release},
      {0x0512, SyncColumn::mouse_wired, SyncAction::none},
      {0x1003, SyncColumn::mouse_receiver, SyncAction::profile},
      {0x1123, SyncColumn::keyboard, SyncAction::profile_and_value},
      {0x1123, SyncColumn::pad_or_headset, SyncAction::none},
      {0x0000, SyncColumn::keyboard, SyncAction::none},
      {0x1200, SyncColumn::keyboard, SyncAction::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sync_action(c.code, c.column), c.action) << std::hex << c.code << " column " << int(c.column);
}

// A device plugged by cable and read, its sync thread waiting for reports.
struct SyncRig : DiscoveryRig {
  SyncRig(SimDeviceSpec spec, size_t kind) : kind_row(kind) {
    device = sim.add_device(std::move(spec));
    locator = sim.plug(device, SimLinkKind::cable);
    pass();
    advance(500);
    entry = manager.entry_of_kind(kind);
  }
  // Sends a code and lets the main thread handle what the sync thread posts.
  void report(uint16_t code) {
    ASSERT_EQ(sim.emit_sync(device, code), 1) << "one sync reader is open";
    ASSERT_TRUE(loop.wait_for_post(milliseconds(10000))) << "the sync thread hands the code on";
    loop.run_pending();
  }
  // A code that does nothing posts nothing: follow it with a marker that
  // posts one call, and count the calls until the marker's has run. The
  // sync thread hands reports on in order, so anything `code` posted comes
  // first. Returns the calls that `code` posted.
  size_t report_then_marker(uint16_t code) {
    EXPECT_EQ(sim.emit_sync(device, code), 1);
    EXPECT_EQ(sim.emit_sync(device, 0x0401), 1);
    loop.stop_timer(entry, entry_timer::kReread);
    size_t calls = 0;
    while (!timer(*entry, entry_timer::kReread)) {
      if (!loop.wait_for_post(milliseconds(10000))) {
        ADD_FAILURE() << "the marker never came";
        return calls;
      }
      calls += loop.run_pending();
    }
    return calls - 1;
  }

  size_t kind_row;
  SimDeviceId device = kNoSimDevice;
  std::string locator;
  DeviceEntry* entry = nullptr;
};

TEST(SyncThreads, SettingsChangedReReadsAfterTheKindsDelay) {
  struct Case {
    const char* name;
    SimDeviceSpec spec;
    size_t kind;
    int delay_ms;
    std::vector<uint8_t> reads;  // the profile index, then its 49-byte block
  };
  for (const Case& c : {Case{"keyboard", sim_keyboard_spec(), kKeyboardKind, 50, {0x05, 0x05}},
                        Case{"mouse pad", sim_mouse_pad_spec(), kMousePadKind, 500, {0x05, 0x05, 0x05, 0x05}}}) {
    SCOPED_TRACE(c.name);
    SyncRig rig(c.spec, c.kind);
    rig.loop.stop_timers(rig.entry);  // quiet the lighting and power timers
    rig.sim.clear_traffic();
    rig.report(0x0401);
    ASSERT_TRUE(rig.timer(*rig.entry, entry_timer::kReread));
    rig.advance(c.delay_ms - 1);
    EXPECT_TRUE(rig.commands(rig.locator).empty());
    rig.advance(1);
    EXPECT_EQ(rig.commands(rig.locator), c.reads) << "profile index, then its block";
  }
}

TEST(SyncThreads, UnknownCodeOnAPadDoesNothing) {
  SyncRig rig(sim_mouse_pad_spec(), kMousePadKind);
  rig.loop.stop_timers(rig.entry);
  const int refreshes = rig.events.refreshes;
  EXPECT_EQ(rig.report_then_marker(0x0405), 0u) << "the sync thread hands nothing on";
  EXPECT_EQ(rig.events.refreshes, refreshes);
}

TEST(SyncThreads, OnBoardProfileAndSecondValue) {
  SyncRig rig(sim_keyboard_spec(), kKeyboardKind);
  const int refreshes = rig.events.refreshes;
  rig.report(0x1123);
  EXPECT_EQ(rig.entry->device->current_profile_index(), 3);
  EXPECT_EQ(rig.entry->device->onboard_value(), 2);
  EXPECT_EQ(rig.events.refreshes, refreshes + 1);
  // The next settings write carries the value back as the keyboard reported it.
  ASSERT_EQ(rig.entry->device->WriteConfig(), 1);
  EXPECT_EQ(rig.sim.region(rig.device, SimRegion::config)[17], 2);

  rig.entry->device->command_link().set_connected(false);
  rig.report(0x1001);
  EXPECT_EQ(rig.entry->device->current_profile_index(), 3) << "ignored while the link is down";
}

TEST(SyncThreads, MouseKeepsTheSecondValueInItsBlock) {
  SyncRig rig(sim_mouse_spec(), kMouseKind);
  rig.entry->device->RereadConfig();
  ASSERT_GT(rig.entry->device->config_block().size(), 12u);
  rig.report(0x1153);
  EXPECT_EQ(rig.entry->device->config_block()[12], 5);
}

TEST(SyncThreads, KeyPressReachesTheLightingOnlyForAMappedLed) {
  SyncRig rig(sim_keyboard_spec(), kKeyboardKind);
  std::vector<std::pair<int, int>> reactions;
  rig.entry->device->set_key_reaction_sink([&](int position, int action) { reactions.emplace_back(position, action); });
  const auto& map = rig.entry->device->key_map();
  const auto esc = static_cast<uint16_t>(map[0]);  // the LED of the Esc key
  rig.report(0x0500 | esc);
  rig.report(0x0600 | esc);
  ASSERT_EQ(reactions.size(), 2u);
  EXPECT_EQ(reactions[0], std::make_pair(0, 1));
  EXPECT_EQ(reactions[1], std::make_pair(0, 2));

  // The keyboard reports 122 keys: LED 0xF0 belongs to none of them, and
  // 0xFF is the map's value for positions without a key.
  rig.report_then_marker(0x05F0);
  rig.report_then_marker(0x05FF);
  rig.report_then_marker(0x06FF);
  EXPECT_EQ(reactions.size(), 2u);
}

TEST(SyncThreads, OnBoardChangeFlagIsSetAndClearedByTheReRead) {
  SyncRig rig(sim_keyboard_spec(), kKeyboardKind);
  rig.report(0x0402);
  EXPECT_TRUE(rig.entry->device->onboard_change());
  rig.advance(50);
  EXPECT_FALSE(rig.entry->device->onboard_change());
}

TEST(SyncThreads, UnplugAndShutdownEndEveryThreadInTime) {
  SyncRig rig(sim_keyboard_spec(), kKeyboardKind);
  const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
  rig.sim.plug(mouse, SimLinkKind::receiver);
  rig.sim.plug(sim_mouse_pad_spec(), SimLinkKind::cable);
  rig.pass();
  EXPECT_TRUE(rig.mouse().device->sync_open(true));
  rig.sim.unplug(rig.locator);
  rig.pass();
  EXPECT_FALSE(rig.keyboard().device->sync_open(false)) << "the lost sync interface's thread is stopped";
  // The rig's destructor checks that shutdown ends the remaining threads in time.
}

}  // namespace
}  // namespace corvane
