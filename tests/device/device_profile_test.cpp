/*
 * Takes a simulated cabled keyboard through its first read, profile selection and an on-board
 * change, and compares what the device object holds with what its profile holds. Each test runs a
 * pass to find the keyboard, then advances 500 ms so that the first read has run before values are
 * compared. `system_stages()` on the device gives the loaded values and `ReadSystemStages()` on
 * the profile the stored ones, so a stored change is followed by a load or a selection before the
 * loaded values are expected to show it.
 */
#include <gtest/gtest.h>

#include "device/discovery_rig.h"
#include "keyboard/key_positions.h"
#include "keyboard/keyboard_device.h"
#include "mouse/mouse_device.h"
#include "profile/profile_sequences.h"
#include "sim/sim_devices.h"

namespace corvane {
namespace {

using test::DiscoveryRig;

// The entry holds its device by base type, and the profile calls need the keyboard type. Casting
// to a reference throws `std::bad_cast` on another type, so no null result needs checking.
CTarnKeyboardDevice& keyboard_of(DiscoveryRig& rig) {
  return dynamic_cast<CTarnKeyboardDevice&>(*rig.keyboard().device);
}

// Changes the keyboard's stored system words in its active profile file.
void store_repeat(CTarnKeyboardDevice& kb, uint16_t repeat) {
  // Word 0 packs the repeat together with its delay, so the stored delay is read first and packed
  // in again; the other three words go back as they were.
  KeyboardSystemStages stages = kb.keyboard_profile().ReadSystemStages();
  stages.words[0] = KeyboardSystemStages::Pack(repeat, stages.repeat_delay());
  kb.keyboard_profile().WriteSystemStages(stages);
  // A failed save ends just this helper, as `ASSERT_TRUE` returns from the function it stands in;
  // the calling test runs on.
  ASSERT_TRUE(kb.keyboard_profile().Save());
}

TEST(DeviceProfiles, AttachedKeyboardLoadsItsSelectedProfile) {
  DiscoveryRig rig;
  rig.sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
  rig.pass();
  rig.advance(500);
  CTarnKeyboardDevice& kb = keyboard_of(rig);
  const ProfileList& list = *rig.keyboard().profiles;
  ASSERT_EQ(list.Items().size(), 1u) << "a first start makes one profile";
  EXPECT_EQ(kb.ProfileName(), list.SelectedIdentifier());
  EXPECT_EQ(kb.profile().ProfilePath().filename(), list.SelectedIdentifier() + ".Json");
  EXPECT_EQ(kb.key_list().size(), kKeyPositions) << "the key list comes from the profile file";
  EXPECT_NE(kb.system_stages().words, (std::array<uint32_t, 4>{})) << "system words come from the profile file";

  auto& mouse = dynamic_cast<CTarnMouseDevice&>(*rig.mouse().device);
  EXPECT_TRUE(mouse.dpi_stages().empty()) << "an unattached mouse has read nothing";
}

TEST(DeviceProfiles, SelectingAProfileReachesTheDevice) {
  DiscoveryRig rig;
  rig.sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
  rig.pass();
  rig.advance(500);
  CTarnKeyboardDevice& kb = keyboard_of(rig);
  ProfileList& list = *rig.keyboard().profiles;
  const ProfileOutcome made = list.New();
  ASSERT_TRUE(made.ok());

  const SequenceOutcome selected = RunProfileSelection(list, made.index, kb);
  ASSERT_TRUE(selected.list.ok());
  EXPECT_EQ(kb.ProfileName(), list.Items()[static_cast<size_t>(made.index)].id);
  store_repeat(kb, 7);
  EXPECT_EQ(kb.keyboard_profile().ReadSystemStages().repeat(), 7);

  // Leaving the new profile and returning loads both in turn. The 7 must vanish with index 0 and
  // come back with `made.index`, which shows that it was stored in the new profile alone.
  RunProfileSelection(list, 0, kb);
  EXPECT_NE(kb.system_stages().repeat(), 7) << "the first profile's own values are back";
  RunProfileSelection(list, made.index, kb);
  EXPECT_EQ(kb.system_stages().repeat(), 7) << "and the new profile keeps its change";
}

TEST(DeviceProfiles, OnBoardChangeStartsTheSelectedProfileAgainFromTheDefault) {
  DiscoveryRig rig;
  const SimDeviceId device = rig.sim.add_device(sim_keyboard_spec());
  rig.sim.plug(device, SimLinkKind::cable);
  rig.pass();
  rig.advance(500);
  CTarnKeyboardDevice& kb = keyboard_of(rig);
  const uint16_t shipped = kb.system_stages().repeat();
  store_repeat(kb, static_cast<uint16_t>(shipped + 3));
  kb.LoadProfile();
  ASSERT_EQ(kb.system_stages().repeat(), shipped + 3);

  // The change reaches the loop as a posted job, so the test waits in real time, up to 10 s,
  // before running it. The 50 virtual ms then let timers due in that span fire.
  ASSERT_EQ(rig.sim.emit_sync(device, 0x0402), 1);
  ASSERT_TRUE(rig.loop.wait_for_post(std::chrono::milliseconds(10000)));
  rig.loop.run_pending();
  rig.advance(50);
  EXPECT_EQ(kb.system_stages().repeat(), shipped);
  EXPECT_EQ(kb.keyboard_profile().ReadSystemStages().repeat(), shipped) << "the file was rewritten";
  EXPECT_EQ(kb.ProfileName(), rig.keyboard().profiles->SelectedIdentifier()) << "same profile, same name";
}

}  // namespace
}  // namespace corvane
