// The keyboard's settings and key assignment end to end: the simulated
// keyboard's memory and the profile file after each change.
#include <gtest/gtest.h>

#include <json/value.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "device/discovery_rig.h"
#include "keyboard/key_positions.h"
#include "keyboard/keyboard_device.h"
#include "profile/json_file.h"
#include "profile/profile_list.h"
#include "profile/profile_kind.h"
#include "profile/profile_sequences.h"
#include "sim/sim_devices.h"

#include "keyboard/test_key_positions.h"

namespace corvane {
namespace {


// The constructor only plugs the keyboard in. Discovery runs in attach(), which leaves a test room
// to change the keyboard's memory before the first read.
struct AttachedKeyboard : test::DiscoveryRig {
  AttachedKeyboard() {
    device = sim.add_device(sim_keyboard_spec());
    locator = sim.plug(device, SimLinkKind::cable);
  }
  CTarnKeyboardDevice& attach() {
    pass();
    // The pass finds the keyboard, and the advance gives the timed work that follows it a chance
    // to run; without it a test would look at a keyboard whose state has not been read.
    advance(500);
    // The cast is to a reference, so a device of another type throws here and does not go on as a
    // null pointer.
    auto& kb = dynamic_cast<CTarnKeyboardDevice&>(*keyboard().device);
    // The fixed time makes the clock bytes of later writes predictable. It is set after the
    // attach, so the write made during the attach does not use it.
    kb.set_clock([] { return LocalTime{2009, 12, 31, 23, 59, 58, 4}; });
    return kb;
  }
  std::vector<uint8_t> config() const {
    // The copy is named so that both iterators below belong to the same vector.
    const std::vector<uint8_t> memory = sim.region(device, SimRegion::config);
    return {memory.begin(), memory.begin() + kKeyboardSettingsBlockSize};
  }
  void poke_config(size_t byte, uint8_t value) {
    // Changes the simulated memory directly, as if the keyboard had held the value all along,
    // without going through the command link.
    sim.with_firmware(device, [&](SimFirmware& fw) { fw.region(SimRegion::config)[byte] = value; });
  }
  // The 3 bytes of the device key that holds a position's factory code.
  std::vector<uint8_t> device_key(size_t position) const {
    // The factory table, not the current one, tells which device key belongs to the position, so
    // the lookup still works after a remap. For A it finds the key whose factory code is 0x20,
    // 0x00, 0x04 and returns what that key holds now. If two keys share a factory code, the first
    // is used.
    const KeyCode wanted = kKeyboardDefaults[position];
    const std::vector<uint8_t> factory = factory_table();
    for (size_t k = 0; 3 * k + 2 < factory.size(); ++k) {
      if (KeyCode{factory[3 * k], factory[3 * k + 1], factory[3 * k + 2]} == wanted) {
        const std::vector<uint8_t> table = sim.region(device, SimRegion::key_table);
        return {table.begin() + static_cast<long>(3 * k), table.begin() + static_cast<long>(3 * k + 3)};
      }
    }
    // A position whose code is not in the factory table gives an empty vector, which fails a
    // comparison with three expected bytes.
    return {};
  }
  static std::vector<uint8_t> factory_table() {
    std::vector<uint8_t> t;
    for (const SimKeyCode& c : sim_keyboard_spec().factory_keys) t.insert(t.end(), {c.kind, c.byte1, c.byte2});
    return t;
  }
  size_t frames() const { return sim.frames_written(locator).size(); }
  // The device keys of the key table, as many as the factory table has.
  std::vector<uint8_t> keys_held() const {
    // The memory region may be longer than the factory table. Cutting it to that length allows a
    // direct comparison with factory_table().
    const std::vector<uint8_t> table = sim.region(device, SimRegion::key_table);
    return {table.begin(), table.begin() + static_cast<long>(std::min(table.size(), factory_table().size()))};
  }

  SimDeviceId device = kNoSimDevice;
  std::string locator;
};

// Reads the file on every call, so a value taken earlier is a snapshot that can be compared with a
// later one.
Json::Value profile_block(CTarnKeyboardDevice& kb) { return JsonFile::Read(kb.profile().ProfilePath())["Device"][0]; }

TEST(KeyboardSettings, SystemPageChangesReachTheKeyboardAndTheProfileFile) {
  AttachedKeyboard rig;
  CTarnKeyboardDevice& kb = rig.attach();

  // The braces hold a checked state, a slider value and a text, and each control uses the one that
  // fits it: the edit box takes "250", the options take true and the sliders further down take a
  // number.
  ASSERT_TRUE(kb.ApplySystemControl("key_shake_edit", {false, 0, "250"}));
  ASSERT_TRUE(kb.ApplySystemControl("polling_rate_option_1", {}));
  ASSERT_TRUE(kb.ApplySystemControl("winlockflag_option", {true, 0, ""}));
  ASSERT_TRUE(kb.ApplySystemControl("6flag_option", {true, 0, ""}));
  ASSERT_TRUE(kb.ApplySystemControl("wflag_option", {true, 0, ""}));
  std::vector<uint8_t> block = rig.config();
  EXPECT_EQ(block[45], 250);
  EXPECT_EQ(block[22], 1);
  EXPECT_EQ(block[21], 1);
  EXPECT_EQ(block[20], 1);
  EXPECT_EQ(block[19], 1);
  // The clock bytes run seconds, minutes, hours, weekday, day, month, year. Except for the weekday
  // 4, they are decimal digits packed as hex: 58 seconds is 0x58 and 2009 is kept as 0x09.
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 35, block.begin() + 42),
            (std::vector<uint8_t>{0x58, 0x59, 0x23, 4, 0x31, 0x12, 0x09}))
      << "the keyboard's clock is set with every write";
  EXPECT_EQ(block[47], 1);
  EXPECT_EQ(system_page_view(kb.system_stages()).key_shake_ms, 753);

  const Json::Value stages = profile_block(kb)["SystemStages"];
  EXPECT_EQ(stages["KeyShake"].asInt(), 250);
  EXPECT_EQ(stages["PollingRate"].asInt(), 1);
  EXPECT_EQ(stages["WinFlag"].asInt(), 1);
  EXPECT_EQ(stages["Key6Flag"].asInt(), 1);
  EXPECT_EQ(stages["WFlag"].asInt(), 1);

  // Repeat settings are stored and shown only.
  const size_t before = rig.frames();
  // The frame count is taken after the earlier writes, so a frame caused by either repeat control
  // would raise it.
  ASSERT_TRUE(kb.ApplySystemControl("repeat_delay_check_2", {}));
  ASSERT_TRUE(kb.ApplySystemControl("repeat_rate_slider", {false, 33, ""}));
  EXPECT_EQ(rig.frames(), before) << "nothing goes to the keyboard";
  EXPECT_EQ(profile_block(kb)["SystemStages"]["RepeatDelay"].asInt(), 2);
  EXPECT_EQ(profile_block(kb)["SystemStages"]["Repeat"].asInt(), 33);
}

TEST(KeyboardSettings, AttachTakesTheKeyboardsStoredSettings) {
  AttachedKeyboard rig;
  rig.poke_config(1, 7);    // mode
  rig.poke_config(3, 1);    // speed 4
  rig.poke_config(19, 1);   // W flag
  rig.poke_config(22, 0);   // polling is not read back
  // The frame interval is stored low byte first: 0x2C and 0x01 make 0x012C, which is 300.
  rig.poke_config(43, 0x2C);
  rig.poke_config(44, 0x01);
  rig.poke_config(45, 9);
  CTarnKeyboardDevice& kb = rig.attach();

  const Json::Value block = profile_block(kb);
  EXPECT_EQ(block["LightInfo"]["SelectItem"].asInt(), 7);
  EXPECT_EQ(block["LightInfo"]["Speed"].asInt(), 4);
  EXPECT_EQ(block["SystemStages"]["WFlag"].asInt(), 1);
  EXPECT_EQ(block["SystemStages"]["KeyShake"].asInt(), 9);
  EXPECT_EQ(block["SystemStages"]["PollingRate"].asInt(), 3) << "the shipped profile's polling rate stays";
  EXPECT_EQ(block["FrameIntervalTime"].asInt(), 300);
  EXPECT_EQ(kb.frame_interval(), 300);
  // The profile and the keyboard are merged in both directions: values that are read back go into
  // the profile first, then the write returns the whole block. The polling rate of 0 is therefore
  // replaced by the profile's 3, while mode 7 comes back unchanged.
  EXPECT_EQ(rig.config()[22], 3) << "and the write at attach gives it to the keyboard";
  EXPECT_EQ(rig.config()[1], 7);
}

TEST(KeyboardSettings, AReadThatFailsKeepsTheProfile) {
  AttachedKeyboard rig;
  CTarnKeyboardDevice& kb = rig.attach();
  // Both settings are made nonzero first, so that taking the zeros poked in below would show in
  // the profile.
  ASSERT_TRUE(kb.ApplySystemControl("wflag_option", {true, 0, ""}));
  ASSERT_TRUE(kb.ApplySystemControl("key_shake_slider", {false, 40, ""}));
  const Json::Value stored = profile_block(kb);
  // What a successful read would take: all zeros.
  for (size_t byte = 1; byte < kKeyboardSettingsBlockSize; ++byte) rig.poke_config(byte, 0);

  // The fault refuses one frame, the second, so the failure comes after the exchange has already
  // begun.
  rig.sim.add_fault(rig.locator, SimFault{.kind = SimFault::Kind::status, .frame = 2, .count = 1});
  kb.RereadConfig();
  EXPECT_EQ(profile_block(kb), stored) << "the block read was refused";
  EXPECT_EQ(kb.system_stages().key_shake(), 40);

  // The fault is removed before the link is marked as disconnected, so the second unchanged result
  // is due to the missing connection alone.
  rig.sim.clear_faults(rig.locator);
  kb.command_link().set_connected(false);
  kb.RereadConfig();
  EXPECT_EQ(profile_block(kb), stored) << "no keyboard, nothing read";

  kb.command_link().set_connected(true);
  // This last read shows that the zeros were there to be taken, so the two unchanged results above
  // do come from the failures.
  kb.RereadConfig();
  EXPECT_EQ(profile_block(kb)["SystemStages"]["WFlag"].asInt(), 0) << "a read that works takes the keyboard's values";
}

TEST(KeyboardSettings, RefreshKeysShowsTheDefaultFrameIntervalButKeepsTheStoredOne) {
  AttachedKeyboard rig;
  CTarnKeyboardDevice& kb = rig.attach();
  kb.SetFrameInterval(250);
  // Only the shown value goes to the default. The stored 250 is untouched, which is why
  // RefreshPage can bring it back.
  kb.RefreshKeys();
  EXPECT_EQ(kb.shown_frame_interval(), kShownFrameIntervalAfterReset);
  EXPECT_EQ(profile_block(kb)["FrameIntervalTime"].asInt(), 250);
  kb.RefreshPage();
  EXPECT_EQ(kb.shown_frame_interval(), 250);
}

TEST(KeyAssignment, SavedKeysReachTheKeyTableAndTheProfileFile) {
  AttachedKeyboard rig;
  CTarnKeyboardDevice& kb = rig.attach();
  ASSERT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x20, 0x00, 0x04}));

  kb.SelectKey(static_cast<int>(kPositionA));
  ASSERT_EQ(kb.StoreKeyCode(static_cast<int>(kPositionA), {0x20, 0x02, 0x05}), 1);
  // Esc is stored without being selected first: the position passed in decides which key changes,
  // not the selection.
  ASSERT_EQ(kb.StoreKeyCode(static_cast<int>(kPositionEsc), {0x12, 0x39, 0xFD}), 1);
  EXPECT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x20, 0x00, 0x04})) << "saved, not yet applied";
  EXPECT_EQ(profile_block(kb)["KeyList"][static_cast<int>(kPositionA)]["Assignment"].asInt(), 0x200004)
      << "the file waits for the apply too";

  // Applying moves the stored codes on to both the key table and the profile file, which until now
  // still held the old ones.
  const KeyApplyOutcome applied = kb.ApplyKeyAssignment();
  EXPECT_TRUE(applied.table_written);
  EXPECT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x20, 0x02, 0x05}));
  EXPECT_EQ(rig.device_key(kPositionEsc), (std::vector<uint8_t>{0x12, 0x39, 0xFD}));
  EXPECT_EQ(rig.device_key(kPositionA + 1), (std::vector<uint8_t>{0x20, 0x00, 0x16})) << "S stays S";
  const Json::Value keys = profile_block(kb)["KeyList"];
  // The kind is the top byte, so 0x20, 0x02, 0x05 is stored as 0x200205. The default assignment
  // has to stay as it was, since it is what the key returns to.
  EXPECT_EQ(keys[static_cast<int>(kPositionA)]["Assignment"].asInt(), 0x200205);
  EXPECT_EQ(keys[static_cast<int>(kPositionA)]["DefaultAssignment"].asInt(), 0x200004);
  EXPECT_EQ(keys[static_cast<int>(kPositionEsc)]["Assignment"].asInt(), 0x1239FD);

  EXPECT_EQ(kb.StoreKeyCode(170, {0x20, 0, 5}), 0) << "no such key";
  EXPECT_EQ(kb.StoreKeyCode(-1, {0x20, 0, 5}), 0);
}

// After this program remapped A to S's code, the keyboard's table no longer
// tells where A sits. A re-plug, a restart and a profile switch still put
// every key where it belongs.
TEST(KeyAssignment, TheKeyPositionsSurviveARemap) {
  constexpr AssignmentCode kS{0x20, 0x00, 0x16};
  constexpr AssignmentCode kA{0x20, 0x00, 0x04};
  const std::filesystem::path saved = std::filesystem::temp_directory_path() / "corvane-remap-test-home";
  // The path is the same in every run. Files left by an interrupted run would make the copy below
  // fail, because it does not overwrite.
  std::filesystem::remove_all(saved);
  std::vector<uint8_t> remapped;
  {
    AttachedKeyboard rig;
    CTarnKeyboardDevice& kb = rig.attach();
    // Taken while the keyboard still has its factory table, so this is the correct map to compare
    // with after the re-plug.
    const std::vector<uint8_t> fresh_map = kb.key_map();
    kb.SelectKey(static_cast<int>(kPositionA));
    ASSERT_EQ(kb.StoreKeyCode(static_cast<int>(kPositionA), kS), 1);
    ASSERT_TRUE(kb.ApplyKeyAssignment().table_written);
    ASSERT_EQ(rig.device_key(kPositionA), (std::vector<uint8_t>{0x20, 0x00, 0x16}));
    // The table and the user data are saved outside this rig because both have to outlive it for
    // the restart.
    remapped = rig.sim.region(rig.device, SimRegion::key_table);

    // Re-plug: the keyboard reports S twice and no A.
    rig.sim.unplug(rig.locator);
    // A pass between unplugging and plugging in lets discovery see that the keyboard is gone;
    // otherwise the re-plug might not be noticed.
    rig.pass();
    rig.sim.plug(rig.device, SimLinkKind::cable);
    rig.pass();
    rig.advance(500);
    // A map built from the remapped table would find no device key for A and two candidates for S.
    EXPECT_EQ(kb.key_map(), fresh_map);
    ASSERT_EQ(kb.StoreKeyCode(static_cast<int>(kPositionA), kA), 1);
    ASSERT_TRUE(kb.ApplyKeyAssignment().table_written);
    EXPECT_EQ(rig.keys_held(), AttachedKeyboard::factory_table())
        << "A is back on its own key and S kept its own";

    // Remapped again for the restart below.
    ASSERT_EQ(kb.StoreKeyCode(static_cast<int>(kPositionA), kS), 1);
    ASSERT_TRUE(kb.ApplyKeyAssignment().table_written);
    std::filesystem::copy(rig.home.path, saved, std::filesystem::copy_options::recursive);
  }
  // Restart: the same user data, the keyboard still remapped; a new profile
  // (every key on its default) is selected.
  AttachedKeyboard rig;
  // The saved data has to be in place before attach(). Overwriting is allowed because the new home
  // may already contain files of the same name.
  std::filesystem::copy(saved, rig.home.path,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove_all(saved);
  // The new simulated keyboard starts with factory keys, so the remapped table is put into its
  // memory to act as the same keyboard after a restart.
  rig.sim.with_firmware(rig.device, [&](SimFirmware& fw) {
    auto table = fw.region(SimRegion::key_table);
    std::copy(remapped.begin(), remapped.end(), table.begin());
  });
  CTarnKeyboardDevice& kb = rig.attach();
  ProfileList& list = *rig.keyboard().profiles;
  ASSERT_TRUE(list.New().ok());
  // New() adds the profile at the end, so its index is the count minus one. All its keys are on
  // their defaults, and A gets its own key back only if the saved positions are used.
  const SequenceOutcome out = RunProfileSelection(list, static_cast<int>(list.Count()) - 1, kb);
  EXPECT_EQ(out.device_result, 1);
  EXPECT_EQ(rig.keys_held(), AttachedKeyboard::factory_table());
}

TEST(KeyAssignment, NoKeyTableWithoutAKeyboard) {
  AttachedKeyboard rig;
  CTarnKeyboardDevice& kb = rig.attach();
  kb.command_link().set_connected(false);
  const size_t before = rig.frames();
  // The result 0 means not written, and the frame count shows that the call gave up before sending
  // anything.
  EXPECT_EQ(kb.WriteCurrentKeyTable(0), 0);
  EXPECT_EQ(rig.frames(), before);
}

TEST(KeyAssignment, KeysOfMacrosThatAreGoneGetTheirDefaultAtTheNextLoad) {
  AttachedKeyboard rig;
  CTarnKeyboardDevice& kb = rig.attach();
  Json::Value macros;
  // Three entries make the macro numbers 0 to 2 valid, so macro 5 is gone while macro 2 still
  // exists.
  for (const char* name : {"one", "two", "three"}) {
    Json::Value m;
    m["MacroName"] = name;
    macros["MacroInfo"].append(m);
  }
  ASSERT_TRUE(JsonFile::Write(macros, DeviceFolderOf(ProfileKind::keyboard) / "macro.config"));
  ASSERT_EQ(kb.StoreKeyCode(static_cast<int>(kPositionA), {0x70, 5, 0}), 1);
  ASSERT_EQ(kb.StoreKeyCode(static_cast<int>(kPositionEsc), {0x70, 2, 1}), 1);
  // Saves the stored codes to the file without applying them, so the selection below loads a
  // profile that still refers to macro 5.
  kb.SaveProfile();

  const SequenceOutcome selected = RunProfileSelection(*rig.keyboard().profiles, 0, kb);
  ASSERT_TRUE(selected.list.ok());
  EXPECT_EQ(kb.key_list()[kPositionA].current, (AssignmentCode{0x20, 0x00, 0x04})) << "macro 5 of 3";
  EXPECT_EQ(kb.key_list()[kPositionEsc].current, (AssignmentCode{0x70, 2, 1}));
  // Macro 2 is the one macro still in use, so it gets slot 0 in the table, while the profile's
  // record keeps the number 2.
  EXPECT_EQ(rig.device_key(kPositionEsc), (std::vector<uint8_t>{0x70, 0, 1})) << "macro 2 is the first uploaded";
}

}  // namespace
}  // namespace corvane
