// Macros on the simulated keyboard: what its macro memory and key table hold
// after an apply, a profile switch, a reset and the deletion of a macro.
#include <gtest/gtest.h>

#include <vector>

#include "device/discovery_rig.h"
#include "keyboard/keyboard_device.h"
#include "macro/macro_apply.h"
#include "macro/macro_image.h"
#include "macro/macro_store.h"
#include "profile/profile_kind.h"
#include "profile/profile_list.h"
#include "profile/profile_sequences.h"
#include "sim/sim_devices.h"

#include "macro_key_event.h"
#include "keyboard/test_key_positions.h"

namespace corvane {
namespace {


using test_macro::key;
// Presses on even i and releases on odd i, with a delay of 10 and codes that start at 4 and wrap
// after 26. A press is not followed by the release of the same code: typing(2) presses 4 and
// releases 5. The tests need a list of known length, not text that could really be typed.
std::vector<MacroEvent> typing(size_t n) {
  std::vector<MacroEvent> e;
  for (size_t i = 0; i < n; ++i) e.push_back(key(i % 2 == 0, static_cast<uint8_t>(4 + i % 26), 10));
  return e;
}

// Plugs one simulated keyboard in by cable and keeps a macro store beside it, so a test can change
// macros and bindings through the program's own classes and then look at the raw bytes the device
// holds.
struct MacroKeyboard : test::DiscoveryRig {
  // One macro unit is 128 bytes of macro memory. Left out, the argument keeps the size of the
  // usual simulated keyboard; a test passes 1 to make the memory run out.
  explicit MacroKeyboard(uint8_t macro_units = sim_keyboard_spec().macro_units) {
    SimDeviceSpec spec = sim_keyboard_spec();
    spec.macro_units = macro_units;
    device = sim.add_device(std::move(spec));
    locator = sim.plug(device, SimLinkKind::cable);
    pass();
    advance(500);
    // The lookup comes last because the device must have been plugged in and discovered first. The
    // reference form of dynamic_cast throws on another device type, so kb is never null once the
    // constructor has finished.
    kb = &dynamic_cast<CTarnKeyboardDevice&>(*keyboard().device);
  }
  // Three macros with 2, 3 and 4 events.
  MacroStore& three_macros() {
    // Expects an empty store: the indexes 0 to 2 given to WriteEvents are those of the macros just
    // added only if none were there before.
    for (size_t i = 0; i < 3; ++i) {
      store.Add();
      store.WriteEvents(i, typing(2 + i));
    }
    return store;
  }
  // Returns the three bytes the device holds for a key. The key map turns the position into an
  // entry k of the key table, and the entry starts at byte 3 * k: k = 5 gives bytes 15 to 17. The
  // position must lie inside the key map.
  std::vector<uint8_t> device_key(int position) const {
    const size_t k = kb->key_map()[static_cast<size_t>(position)];
    const std::vector<uint8_t> table = sim.region(device, SimRegion::key_table);
    return {table.begin() + static_cast<long>(3 * k), table.begin() + static_cast<long>(3 * k + 3)};
  }
  // Gives the first n bytes of the macro memory. n must not exceed the size of that region, since
  // the iterators are not checked.
  std::vector<uint8_t> memory(size_t n) const {
    const std::vector<uint8_t> m = sim.region(device, SimRegion::macro);
    return {m.begin(), m.begin() + static_cast<long>(n)};
  }
  // Builds the expected image from the store as it is at the time of the call. The order of the
  // numbers is the order of the slots: {2, 0} puts macro 2 in slot 0 and macro 0 in slot 1.
  std::vector<uint8_t> image_of(std::initializer_list<size_t> numbers) const {
    MacroBlocks blocks;
    for (size_t n : numbers) blocks.push_back(store.ReadEvents(n));
    return build_macro_image(blocks);
  }
  // Counts the 0x15 commands sent to this keyboard, the ones that carry the macro image. The count
  // runs on through a test, so a step is judged by comparing the count before and after it.
  size_t macro_writes() const {
    const auto sent = commands(locator);
    return static_cast<size_t>(std::count(sent.begin(), sent.end(), 0x15));
  }

  SimDeviceId device = kNoSimDevice;
  std::string locator;
  // Points into the rig's device and is not owned here.
  CTarnKeyboardDevice* kb = nullptr;
  // Members are built before the constructor body runs, so the store exists before the keyboard is
  // plugged in.
  MacroStore store{DeviceFolderOf(ProfileKind::keyboard)};
};

TEST(KeyboardMacros, ApplyWritesTheUsedMacrosInKeyOrderAndTheirSlots) {
  MacroKeyboard rig;
  rig.three_macros();
  CTarnKeyboardDevice& kb = *rig.kb;
  // Keys in position order: Esc and A bound to macro 2, S to macro 0, D to a
  // macro that does not exist.
  kb.StoreKeyCode(kPositionEsc, {0x70, 2, 1});
  kb.StoreKeyCode(kPositionA, {0x71, 2, 5});
  kb.StoreKeyCode(kPositionS, {0x70, 0, 0});
  kb.StoreKeyCode(kPositionD, {0x70, 3, 0});
  // Macro 2 appears once although two keys use it, and 3 is left out because the store ends at 2.
  // The place in this list becomes the slot on the keyboard, so the number 2 turns into 0 and the
  // number 0 into 1 in the table bytes checked below.
  EXPECT_EQ(kb.CollectMacros(), (std::vector<int>{2, 0}));

  const KeyApplyOutcome applied = kb.ApplyKeyAssignment();
  EXPECT_EQ(applied.macro_result, 0);
  EXPECT_TRUE(applied.table_written);
  const std::vector<uint8_t> image = rig.image_of({2, 0});
  EXPECT_EQ(rig.memory(image.size()), image);
  EXPECT_EQ(rig.device_key(kPositionEsc), (std::vector<uint8_t>{0x70, 0, 1}));
  EXPECT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x71, 0, 5}));
  EXPECT_EQ(rig.device_key(kPositionS), (std::vector<uint8_t>{0x70, 1, 0}));
  EXPECT_EQ(rig.device_key(kPositionD), (std::vector<uint8_t>{0x20, 0, 0x07})) << "macro 3 of 3: D stays D";
  EXPECT_EQ(kb.key_list()[kPositionEsc].current, (AssignmentCode{0x70, 2, 1})) << "the profile keeps macro numbers";
}

TEST(KeyboardMacros, AFailedMacroWriteIsReportedAndTheKeyTableStaysAsItWas) {
  MacroKeyboard rig;
  rig.three_macros();
  rig.kb->StoreKeyCode(kPositionA, {0x70, 1, 0});
  rig.sim.clear_traffic();
  // Taken right before the apply, so the later comparison covers just what the apply does to the
  // table.
  const std::vector<uint8_t> table_before = rig.sim.region(rig.device, SimRegion::key_table);
  // Frames: 0x03, 0x01, 0x15 ...: the macro memory refuses the image.
  rig.sim.add_fault(rig.locator, SimFault{.kind = SimFault::Kind::status, .frame = 3, .status = 0xFE});
  const KeyApplyOutcome applied = rig.kb->ApplyKeyAssignment();
  // macro_result is 0 when the image was stored and -1 when the write failed. A positive value, as
  // in the test with too little memory, says by how much the macros are too large.
  EXPECT_EQ(applied.macro_result, -1);
  EXPECT_FALSE(applied.table_written);
  EXPECT_EQ(applied.table_result, -1);
  EXPECT_EQ(rig.sim.region(rig.device, SimRegion::key_table), table_before)
      << "no key points at a macro the memory lacks: the key table is as it was";
}

TEST(KeyboardMacros, ProfileSwitchAndResetUploadAgain) {
  MacroKeyboard rig;
  rig.three_macros();
  CTarnKeyboardDevice& kb = *rig.kb;
  ProfileList& profiles = *rig.keyboard().profiles;
  kb.StoreKeyCode(kPositionA, {0x70, 1, 0});
  // The switch loads the profile from its file, so the binding has to be saved first to survive
  // it.
  kb.SaveProfile();
  // The macro changes on disk; the switch reads the files again.
  rig.store.WriteEvents(1, typing(7));
  // Selects the profile that is already selected: even that has to upload the macros, here with
  // the seven new events.
  const SequenceOutcome selected = RunProfileSelection(profiles, profiles.SelectedIndex(), kb);
  ASSERT_TRUE(selected.list.ok());
  EXPECT_TRUE(selected.messages.empty());
  const std::vector<uint8_t> image = rig.image_of({1});
  EXPECT_EQ(rig.memory(image.size()), image);
  EXPECT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x70, 0, 0}));

  // The reset returns to the default profile, which binds no macro: no image
  // is sent and A is A again on the keyboard.
  const size_t writes = rig.macro_writes();
  const SequenceOutcome reset = RunProfileReset(profiles, kb);
  ASSERT_TRUE(reset.list.ok());
  EXPECT_EQ(rig.macro_writes(), writes);
  EXPECT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x20, 0, 0x04}));
}

TEST(KeyboardMacros, MacrosThatDoNotFitLeaveTheirKeysWithTheirDefaults) {
  MacroKeyboard rig(/*macro_units=*/1);  // 128 bytes
  rig.store.Add();
  rig.store.Add();
  rig.store.WriteEvents(0, typing(1));
  // A macro takes four bytes plus four for each event: 8 bytes for one event, 4 + 27 * 4 = 112 for
  // 27.
  rig.store.WriteEvents(1, typing(27));
  CTarnKeyboardDevice& kb = *rig.kb;
  kb.StoreKeyCode(kPositionS, {0x70, 0, 0});
  kb.StoreKeyCode(kPositionA, {0x70, 1, 0});
  kb.SaveProfile();

  // Before any upload the memory in use says which macros take the room.
  const MacroMemoryUse use = MacroMemoryUseOf(kb, rig.store);
  EXPECT_EQ(use.used, 16u + 4 + 8 + 112);
  EXPECT_EQ(use.total, 128u);
  EXPECT_FALSE(use.fits());
  ASSERT_EQ(use.macros.size(), 2u);
  // Names count from 1 and macro numbers from 0, so the large macro 1 is called macro_2.
  EXPECT_EQ(use.macros[0].name, "macro_2") << "largest first";
  EXPECT_EQ(use.macros[0].bytes, 112u);
  EXPECT_EQ(use.macros[1].bytes, 8u);
  ProfileList& profiles = *rig.keyboard().profiles;

  const SequenceOutcome selected = RunProfileSelection(profiles, profiles.SelectedIndex(), kb);
  // The 12 bytes too many are three events of four bytes, and one is added on top.
  EXPECT_EQ(selected.messages, (std::vector<ProfileMessage>{{"message_text_16", 4}})) << "(140 - 128) / 4 + 1";
  EXPECT_EQ(rig.macro_writes(), 0u);
  EXPECT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x20, 0, 0x04}))
      << "no key points at a slot the memory does not hold";
  // The macro on S needs 8 bytes, yet its key falls back too: the image is sent whole or not at
  // all.
  EXPECT_EQ(rig.device_key(kPositionS), (std::vector<uint8_t>{0x20, 0, 0x16}));
  EXPECT_EQ(kb.key_list()[kPositionA].current, (AssignmentCode{0x70, 1, 0})) << "the profile keeps the binding";

  // The key-assignment save stops instead and gives the key its default back.
  kb.SelectKey(kPositionA);
  // Unlike the switch, this path changes the profile: the selected key A loses its binding there
  // as well. The result 4 is the same figure the switch put in its message.
  const KeyApplyOutcome applied = kb.ApplyKeyAssignment();
  EXPECT_EQ(applied.macro_result, 4);
  EXPECT_FALSE(applied.table_written);
  EXPECT_EQ(kb.key_list()[kPositionA].current, (AssignmentCode{0x20, 0, 0x04}));
}

TEST(KeyboardMacros, DeletingAUsedMacroRewritesProfilesAndUploadsAgain) {
  MacroKeyboard rig;
  rig.three_macros();
  CTarnKeyboardDevice& kb = *rig.kb;
  kb.StoreKeyCode(kPositionA, {0x70, 0, 0});
  kb.StoreKeyCode(kPositionS, {0x70, 2, 3});
  kb.SaveProfile();
  ASSERT_TRUE(kb.ApplyKeyAssignment().table_written);

  std::vector<std::string_view> asked;
  // Records what is asked and answers no. The views are compared after DeleteMacro has returned,
  // so the text they refer to must outlive the call.
  const auto decline = [&](std::string_view key) { asked.push_back(key); return false; };
  EXPECT_FALSE(DeleteMacro(rig.store, 0, kb, decline).deleted);
  EXPECT_EQ(asked, std::vector<std::string_view>{"message_text_2"});
  EXPECT_EQ(rig.store.count(), 3u);
  EXPECT_EQ(kb.key_list()[kPositionA].current, (AssignmentCode{0x70, 0, 0})) << "declined: nothing changed";

  // Has to be built before the deletion, because the macro with number 2 has number 1 afterwards.
  const std::vector<uint8_t> last_macro = rig.image_of({2});
  const MacroDeletionOutcome out = DeleteMacro(rig.store, 0, kb, [](std::string_view) { return true; });
  EXPECT_TRUE(out.deleted);
  EXPECT_TRUE(out.active_changed);
  EXPECT_EQ(out.applied.macro_result, 0);
  EXPECT_EQ(rig.store.count(), 2u);
  EXPECT_EQ(kb.key_list()[kPositionA].current, (AssignmentCode{0x20, 0, 0x04}));
  // Macros behind the deleted one move down by one, so the binding goes from 2 to 1 and keeps its
  // third byte, 3. On the keyboard the same key holds slot 0, as its macro is now the only one in
  // use.
  EXPECT_EQ(kb.key_list()[kPositionS].current, (AssignmentCode{0x70, 1, 3}));
  EXPECT_EQ(rig.memory(last_macro.size()), last_macro);
  EXPECT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x20, 0, 0x04}));
  EXPECT_EQ(rig.device_key(kPositionS), (std::vector<uint8_t>{0x70, 0, 3}));
}

}  // namespace
}  // namespace corvane
