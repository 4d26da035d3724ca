// The mouse and the pad on the simulator: what their memory and the profile
// file hold after each operation, by cable and through the receiver, with
// the simulator's faults at every frame.
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "device/discovery_rig.h"
#include "device/result_codes.h"
#include "macro/macro_store.h"
#include "mouse/mouse_buttons.h"
#include "mouse/mouse_device.h"
#include "profile/json_file.h"
#include "sim/sim_devices.h"
#include "sim_fault_table.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;

// A rig with one mouse already discovered. The constructor runs the attach to its end and then
// clears the traffic, so a test that looks at frames sees its own and can count them from 1.
struct AttachedMouse : test::DiscoveryRig {
  explicit AttachedMouse(SimLinkKind link = SimLinkKind::cable, SimDeviceSpec spec = sim_mouse_spec()) {
    device = sim.add_device(std::move(spec));
    locator = sim.plug(device, link);
    pass();
    advance(500);
    // The cast to a reference throws if the entry holds another kind of device, so a rig that
    // failed to attach as a mouse stops here. The pointer does not own the device.
    mouse_device = &dynamic_cast<CTarnMouseDevice&>(*mouse().device);
    loop.stop_timers(&mouse());  // power and presence reads stay out of the traffic
    mouse_device->set_screen_size(1920, 1080);
    sim.clear_traffic();
  }
  // The region is larger than the settings block, so just the block at its start is copied for
  // comparison.
  std::vector<uint8_t> config() const {
    const std::vector<uint8_t> memory = sim.region(device, SimRegion::config);
    return {memory.begin(), memory.begin() + kMouseSettingsBlockSize};
  }
  // Writes into the mouse's memory behind the program's back. No frame is sent, so the program
  // learns of the change at its next read.
  void poke_config(size_t byte, uint8_t value) {
    sim.with_firmware(device, [&](SimFirmware& fw) { fw.region(SimRegion::config)[byte] = value; });
  }
  // The file is read from disk at each call, so the checks see what was really saved and not the
  // device object's own copy.
  Json::Value block() const { return JsonFile::Read(mouse_device->profile().ProfilePath())["Device"][0]; }
  std::vector<uint8_t> commands() const { return DiscoveryRig::commands(locator); }

  SimDeviceId device = kNoSimDevice;
  std::string locator;
  CTarnMouseDevice* mouse_device = nullptr;
};

TEST(MouseDevice, AttachReadsTheScaleAndButtonsAndShowsTheProfile) {
  AttachedMouse rig;
  CTarnMouseDevice& m = *rig.mouse_device;
  EXPECT_EQ(m.dpi_scale(), (DpiScale{0x3395, 50, 520, 50}));
  // The index is the program's button and the value the mouse's key. Buttons 3 and 4 are swapped
  // on this mouse: button 3 is key 4 and button 4 is key 3.
  EXPECT_EQ(m.key_map(), (std::vector<uint8_t>{0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(m.dpi_stages().size(), 5u);
  EXPECT_EQ(m.active_stage(), 1);
  EXPECT_EQ(m.report_rate(), 3);
  // Stage 1 holds a position, not a figure. 400 DPI is position 7 on this scale: 50 + 7 * 50.
  EXPECT_EQ(dpi_figure(m.dpi_scale(), m.dpi_stages()[1].dpi_x), 400);
}

TEST(MouseDevice, PageChangesReachTheMouseAndTheProfileFile) {
  AttachedMouse rig;
  CTarnMouseDevice& m = *rig.mouse_device;
  // The call takes a DPI figure, but the block and the file store the position: (3200 - 50) / 50 =
  // 63.
  EXPECT_EQ(m.SetDpiFigure(2, 3200), 1);
  EXPECT_EQ(m.SetDpiColour(4, 0x12, 0x34, 0x56), 1);
  EXPECT_EQ(m.SelectDpiStage(3), 1);
  EXPECT_EQ(m.SetReportRate(1), 1);
  EXPECT_EQ(m.EnableDpiStage(0, false), 1);

  const std::vector<uint8_t> c = rig.config();
  EXPECT_EQ(c[11], 1);
  EXPECT_EQ(c[12], 3);
  EXPECT_EQ(c[14], 0) << "stage 0 off";
  EXPECT_EQ(c[14 + 18 + 2] | c[14 + 18 + 3] << 8, 63) << "3200 DPI is position 63";
  EXPECT_EQ(std::vector<uint8_t>(c.begin() + 14 + 36 + 6, c.begin() + 14 + 36 + 9),
            (std::vector<uint8_t>{0x12, 0x34, 0x56}));
  // The size set by the rig's constructor, little-endian: 1920 is 0x0780 and 1080 is 0x0438.
  EXPECT_EQ(std::vector<uint8_t>(c.begin() + 59, c.begin() + 64), (std::vector<uint8_t>{1, 0x80, 0x07, 0x38, 0x04}));

  const Json::Value b = rig.block();
  EXPECT_EQ(b["DPIStages"]["StageActive"].asInt(), 3);
  EXPECT_EQ(b["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 63);
  EXPECT_EQ(b["DPIStages"]["StageDPIs"][4]["StageColorB"].asInt(), 0x56);
  EXPECT_EQ(b["DPIStages"]["StageDPIs"][0]["StageActive"].asInt(), 0);
  EXPECT_EQ(b["ReportStages"]["StageActive"].asInt(), 1);

  // Pointer settings live in the profile only.
  const size_t frames = rig.sim.frames_written(rig.locator).size();
  // The count of frames was taken just before, so any write to the mouse shows. The settings land
  // in the same device entry of the file as the report rate, which must not be overwritten.
  m.SetPointerSettings({.speed = 7, .wheel_lines = 5, .scroll_page = true, .double_click = 400, .precision = false});
  EXPECT_EQ(rig.sim.frames_written(rig.locator).size(), frames);
  EXPECT_EQ(rig.block()["SystemStages"]["MouseSpeed"].asInt(), 7);
  EXPECT_EQ(rig.block()["SystemStages"]["ScorllPage"].asInt(), 1);
  EXPECT_EQ(rig.block()["SystemStages"]["DoubleClickTime"].asInt(), 400);
  EXPECT_EQ(rig.block()["ReportStages"]["StageActive"].asInt(), 1) << "the report rate stays";

  // There are five stages, so 5 is the first index beyond them; a rate of 5 is refused in the same
  // way. The range is checked before anything goes to the mouse.
  EXPECT_EQ(m.SetReportRate(5), result::kBlockIndexOutOfRange);
  EXPECT_EQ(m.SelectDpiStage(5), result::kBlockIndexOutOfRange);
  EXPECT_EQ(rig.sim.frames_written(rig.locator).size(), frames) << "refused changes send nothing";
}

TEST(MouseDevice, TheActiveAndTheLastEnabledStageStayOn) {
  AttachedMouse rig;
  CTarnMouseDevice& m = *rig.mouse_device;
  EXPECT_FALSE(m.StageSwitchable(1)) << "the active stage";
  // Stage 1 is active, so the other four can be switched off one after the other. That leaves
  // stage 1 protected twice, as the active and as the last enabled stage.
  for (int s : {0, 2, 3, 4}) ASSERT_EQ(m.EnableDpiStage(s, false), 1) << s;
  EXPECT_FALSE(m.StageSwitchable(1));
  EXPECT_EQ(m.SelectDpiStage(1), 1);
  // The order matters: stage 3 is switched on first and then selected. Stage 1 is free to go once
  // another enabled stage is the active one.
  ASSERT_EQ(m.EnableDpiStage(3, true), 1);
  ASSERT_EQ(m.SelectDpiStage(3), 1);
  EXPECT_TRUE(m.StageSwitchable(1)) << "with another stage on, the old one can go";
  // The refusal comes back as kNoReply, not as the range code that a bad stage number gives, and
  // the file still shows the stage as on.
  EXPECT_EQ(m.EnableDpiStage(3, false), result::kNoReply) << "the active stage is refused";
  EXPECT_EQ(rig.block()["DPIStages"]["StageDPIs"][3]["StageActive"].asInt(), 1);
}

TEST(MouseDevice, ReceiverAsksTheMouseBeforeEveryCommand) {
  AttachedMouse rig(SimLinkKind::receiver);
  CTarnMouseDevice& m = *rig.mouse_device;
  EXPECT_EQ(m.WriteConfig(), 1);
  // There are three questions: before the opening, before the block and before the closing. The
  // frames of the block follow each other without a question between them.
  EXPECT_EQ(rig.commands(), (std::vector<uint8_t>{0xAA, 0x01, 0xAA, 0x06, 0x06, 0x06, 0xAA, 0x02}))
      << "the receiver carries smaller chunks: three frames of the block";

  // Clearing here separates the frames of the sleeping mouse from the write above.
  rig.sim.clear_traffic();
  rig.sim.set_asleep(rig.device, true);
  const std::vector<uint8_t> before = rig.config();
  EXPECT_EQ(m.SelectDpiStage(4), 0) << "the mouse does not answer";
  EXPECT_EQ(rig.commands(), (std::vector<uint8_t>{0xAA}));
  EXPECT_EQ(rig.config(), before);
  EXPECT_EQ(rig.block()["DPIStages"]["StageActive"].asInt(), 4) << "the profile is saved all the same";

  // The stage chosen during the sleep was saved, so a plain write later brings it to the mouse
  // without selecting it again.
  rig.sim.set_asleep(rig.device, false);
  EXPECT_EQ(m.WriteConfig(), 1);
  EXPECT_EQ(rig.config()[12], 4);
}

TEST(MouseDevice, WriteFaultsAtEveryFrameAreNeverSuccess) {
  for (SimLinkKind link : {SimLinkKind::cable, SimLinkKind::receiver}) {
    const char* path = link == SimLinkKind::cable ? " cable" : " receiver";
    int frames = 0;
    std::vector<uint8_t> written;
    {
      // A run without faults gives the number of frames for this link and the bytes a complete
      // write leaves. Other rigs on the same link start from the same state, so their memory can
      // be compared with it.
      AttachedMouse clean(link);
      ASSERT_EQ(clean.mouse_device->SelectDpiStage(2), result::kSuccess);
      frames = static_cast<int>(clean.commands().size());
      written = clean.config();
    }
    for (int frame = 1; frame <= frames; ++frame) {
      for (const test::FaultRow& row : test::fault_table(frame)) {
        SCOPED_TRACE(test::fault_trace(row, frame) + path);
        AttachedMouse rig(link);
        const std::vector<uint8_t> before = rig.config();
        rig.sim.add_fault(rig.locator, row.fault);
        const int r = rig.mouse_device->SelectDpiStage(2);
        // The comparison goes both ways: a failing fault must not be reported as success, and a
        // fault that is got over must not be reported as a failure.
        EXPECT_EQ(r == result::kSuccess, !row.fails);
        // The chunks the mouse took hold the new bytes, the rest the old ones.
        const std::vector<uint8_t> after = rig.config();
        EXPECT_TRUE(test::new_then_old(after, before, written));
        if (!row.fails) {
          EXPECT_EQ(after, written);
        }
        // File and page hold the new stage whatever happened on the wire, so after a failed write
        // they are ahead of the mouse until the next one.
        EXPECT_EQ(rig.block()["DPIStages"]["StageActive"].asInt(), 2) << "the profile is saved before the write";
        EXPECT_EQ(rig.mouse_device->active_stage(), 2) << "the page shows the profile";
        if (row.unplugs()) {
          EXPECT_EQ(test::frames_attempted(rig.sim, rig.locator), static_cast<size_t>(frame))
              << "nothing is sent after an unplug";
        }
      }
    }
  }
}

TEST(MouseDevice, ReReadTakesLightingAndStageAndAFailedReadChangesNothing) {
  // Reading the block takes three 0x05 frames, as the successful read below confirms, so this
  // covers a failure at the start, in the middle and at the end.
  for (int frame = 1; frame <= 3; ++frame) {
    for (const test::FaultRow& row : test::fault_table(frame)) {
      if (!row.fails) continue;  // a reply skipped once reads the block as usual
      SCOPED_TRACE(test::fault_trace(row, frame));
      AttachedMouse rig;
      // Mode and stage in the mouse now differ from the profile. If a read that breaks off halfway
      // were taken in part, the file or the active stage would change.
      rig.poke_config(1, 3);   // mode 3
      rig.poke_config(12, 4);  // stage 4
      const Json::Value before = rig.block();
      rig.sim.add_fault(rig.locator, row.fault);
      rig.mouse_device->RereadConfig();
      EXPECT_EQ(rig.block(), before);
      EXPECT_EQ(rig.mouse_device->active_stage(), 1);
    }
  }
  AttachedMouse rig;
  rig.poke_config(1, 3);
  // Byte 3 holds the speed turned round, so 1 in the mouse becomes 5 - 1 = 4 in the profile.
  rig.poke_config(3, 1);
  rig.poke_config(12, 4);
  rig.poke_config(14 + 18, 0);  // the mouse's own stage list is not taken
  // The count is taken after the attach, which may have refreshed the page already, so only a rise
  // caused by this read satisfies the check.
  const int refreshes = rig.events.refreshes;
  rig.mouse_device->RereadConfig();
  EXPECT_EQ(rig.commands(), (std::vector<uint8_t>{0x05, 0x05, 0x05}));
  const Json::Value b = rig.block();
  EXPECT_EQ(b["LightInfo"]["SelectItem"].asInt(), 3);
  EXPECT_EQ(b["LightInfo"]["Speed"].asInt(), 4);
  EXPECT_EQ(b["DPIStages"]["StageActive"].asInt(), 4);
  EXPECT_EQ(b["DPIStages"]["StageDPIs"][2]["StageActive"].asInt(), 1);
  EXPECT_GT(rig.events.refreshes, refreshes);

  // A stage out of range does not spoil the rest of the read: the mode from the same block is
  // taken while the stage is left alone.
  rig.poke_config(12, 9);  // a stage the mouse cannot have
  rig.poke_config(1, 2);
  rig.mouse_device->RereadConfig();
  EXPECT_EQ(rig.block()["DPIStages"]["StageActive"].asInt(), 4) << "the last good stage stays";
  EXPECT_EQ(rig.block()["LightInfo"]["SelectItem"].asInt(), 2);
}

TEST(MouseDevice, StageButtonOnTheMouseReachesProfileAndPage) {
  AttachedMouse rig(SimLinkKind::receiver);
  CTarnMouseDevice& m = *rig.mouse_device;
  // The button code arrives on another thread, which posts it to the loop. Waiting for that post
  // and then running the pending work handles it on the test's own thread. The ten seconds are an
  // upper bound, not a delay. A failed assertion in here leaves just the lambda.
  const auto press = [&](uint8_t stage) {
    rig.sim.switch_dpi_stage(rig.device, stage);
    ASSERT_TRUE(rig.loop.wait_for_post(milliseconds(10000))) << "the sync thread hands the code on";
    rig.loop.run_pending();
  };
  const int refreshes = rig.events.refreshes;
  press(3);
  EXPECT_EQ(m.active_stage(), 3);
  EXPECT_EQ(rig.block()["DPIStages"]["StageActive"].asInt(), 3);
  EXPECT_GT(rig.events.refreshes, refreshes);
  // The code is still posted, so the wait succeeds, but its handling must drop the stage and leave
  // page and file at 3.
  press(15);
  EXPECT_EQ(m.active_stage(), 3) << "stage 15 of five is the mouse's fault";
  EXPECT_EQ(rig.block()["DPIStages"]["StageActive"].asInt(), 3);
  // The traffic was cleared when the rig was built, so an empty list covers both presses.
  EXPECT_TRUE(rig.commands().empty()) << "nothing is written back";
}

TEST(MouseDevice, ProfilesOutsideTheSensorsRangeAreClamped) {
  AttachedMouse rig;
  CTarnMouseDevice& m = *rig.mouse_device;
  std::vector<DpiStageRecord> stages = m.dpi_stages();
  // Three values are out of bounds at once: a position above 520, nine stages instead of five and
  // an active stage of 12.
  stages[0].dpi_x = 60000;
  stages.resize(9, DpiStageRecord{1, 0, 5, 5, 1, 1, 1});
  m.mouse_profile().WriteDpiStages(stages);
  m.mouse_profile().SetActiveDpiStage(12);
  // Saving and loading sends the values through the file, as with a profile that was edited or
  // made for another mouse. The limits have to hold in what is then written.
  m.SaveProfile();
  m.LoadProfile();
  EXPECT_EQ(m.WriteConfig(), 1);
  const std::vector<uint8_t> c = rig.config();
  // Bytes 16 and 17 are the X position of stage 0, at 14 + 2. 60000 ends at 520, and the active
  // stage 12 at index 4.
  EXPECT_EQ(c[16] | c[17] << 8, 520) << "the top position";
  EXPECT_EQ(c[12], 4);
}

TEST(MouseDevice, DeviceWithAZeroStepKeepsNoBrokenScale) {
  SimDeviceSpec spec = sim_mouse_spec();
  // The step is what figures are divided by, so with 0 no figure can be turned into a position.
  spec.dpi_step = 0;
  AttachedMouse rig(SimLinkKind::cable, spec);
  EXPECT_FALSE(rig.mouse_device->dpi_scale().valid());
  EXPECT_EQ(rig.mouse_device->SetDpiFigure(0, 3200), 1) << "no crash; the position is kept within bounds";
}

// The pad's counterpart of AttachedMouse: the attach is finished, the entry's timers are stopped
// and the traffic is cleared before a test starts.
struct AttachedPad : test::DiscoveryRig {
  AttachedPad() {
    device = sim.add_device(sim_mouse_pad_spec());
    locator = sim.plug(device, SimLinkKind::cable);
    pass();
    advance(500);
    pad = &dynamic_cast<CTarnMousePadDevice&>(*manager.entry_of_kind(kMousePadKind)->device);
    // A timed read would otherwise slip in between a test's own frames and shift the numbers that
    // faults are set on.
    loop.stop_timers(manager.entry_of_kind(kMousePadKind));
    sim.clear_traffic();
  }
  std::vector<uint8_t> config() const {
    const std::vector<uint8_t> memory = sim.region(device, SimRegion::config);
    return {memory.begin(), memory.begin() + kPadSettingsBlockSize};
  }
  SimDeviceId device = kNoSimDevice;
  std::string locator;
  CTarnMousePadDevice* pad = nullptr;
};

TEST(MousePad, SettingsBlockWrittenTwiceSendsTheSameModeValue) {
  AttachedPad rig;
  // In the device's block the speed is turned round, 5 - 1 = 4 in byte 3, while mode 4 has the
  // value 4 on this pad.
  rig.pad->SetLighting({.mode = 4, .brightness = 3, .speed = 1, .red = 10, .green = 20, .blue = 30});
  const std::vector<uint8_t> first = rig.config();
  EXPECT_EQ(std::vector<uint8_t>(first.begin() + 1, first.begin() + 9), (std::vector<uint8_t>{4, 3, 4, 0, 0, 10, 20, 30}));
  // The second write starts from the kept block again. Were that block converted in place, byte 3
  // would go from 1 to 4 at the first write and back to 1 at the second, and the memory would
  // differ.
  EXPECT_EQ(rig.pad->WriteConfig(), 1);
  EXPECT_EQ(rig.config(), first);
  EXPECT_EQ(rig.pad->kept_block()[1], 4);
  EXPECT_EQ(rig.pad->kept_block()[3], 1) << "kept as the speed step";
  EXPECT_EQ(JsonFile::Read(rig.pad->profile().ProfilePath())["Device"][0]["LightInfo"]["Light"].asInt(), 3);

  // With the link marked as disconnected the write returns 0 before any frame. The earlier traffic
  // is cleared so that the empty list proves it.
  rig.pad->command_link().set_connected(false);
  rig.sim.clear_traffic();
  EXPECT_EQ(rig.pad->WriteConfig(), 0);
  EXPECT_TRUE(rig.commands(rig.locator).empty()) << "no pad, nothing sent";
}

TEST(MousePad, ReReadKeepsTheFirst21BytesAndAFailedReadNothing) {
  AttachedPad rig;
  rig.sim.with_firmware(rig.device, [](SimFirmware& fw) {
    auto c = fw.region(SimRegion::config);
    // Mode value 5 is also place 5 in the pad's list, a speed byte of 0 becomes 5 - 0 = 5, and
    // byte 20 is the last of the 21 that are kept.
    c[1] = 5;
    c[3] = 0;
    c[20] = 0x77;
  });
  // The index is read first and the block second, so the fault on frame 2 hits the block. It is
  // used up by the first read, and the second one goes through without any other preparation.
  rig.sim.add_fault(rig.locator, {.kind = SimFault::Kind::status, .frame = 2, .status = 0xFE});
  const PadSettingsBlock before = rig.pad->kept_block();
  rig.pad->RereadConfig();
  EXPECT_EQ(rig.pad->kept_block(), before);
  rig.pad->RereadConfig();
  EXPECT_EQ(rig.pad->kept_block()[1], 5);
  EXPECT_EQ(rig.pad->kept_block()[3], 5);
  EXPECT_EQ(rig.pad->kept_block()[20], 0x77);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(MouseButtons, AssignmentReachesTheKeyTableThroughTheButtonMap) {
  SimDeviceSpec spec = sim_mouse_spec();
  // Without entry 8 the later keys move down by one. key_count has to follow the list, or the
  // simulated mouse would announce more keys than it has.
  spec.factory_keys.erase(spec.factory_keys.begin() + 8);  // no game-mode button
  spec.key_count = static_cast<uint8_t>(spec.factory_keys.size());
  AttachedMouse rig(SimLinkKind::receiver, spec);
  CTarnMouseDevice& m = *rig.mouse_device;
  EXPECT_EQ(m.key_map()[8], kNoMouseButton) << "a mouse lacking button 8 keeps 0xAA";
  // Button 9 was key 9 on the full mouse and is key 8 here, because it is found by what the key
  // does and not by its number.
  EXPECT_EQ(m.key_map()[9], 8);

  ASSERT_EQ(m.StoreKeyCode(3, {0x20, 0x00, 0x04}), 1);  // forward becomes A
  // Storing a code for a button the mouse lacks is accepted, and so is the apply after it. The
  // code must then be skipped, because 0xAA is a marker and not a key to write to.
  ASSERT_EQ(m.StoreKeyCode(8, {0x20, 0x00, 0x05}), 1);  // the missing button
  EXPECT_EQ(m.ApplyKeyAssignment(), 1);
  // A key takes three bytes. Button 3 maps to key 4, so its code starts at 4 * 3 = 12.
  const std::vector<uint8_t> table = rig.sim.region(rig.device, SimRegion::key_table);
  // Button 3 (forward, 0x10 0x10) is the mouse's fifth key.
  EXPECT_EQ(std::vector<uint8_t>(table.begin() + 12, table.begin() + 15), (std::vector<uint8_t>{0x20, 0x00, 0x04}));
  for (size_t k = 0; k < spec.factory_keys.size(); ++k)
    EXPECT_NE(table[3 * k + 2], 0x05) << "nothing went to key " << k << " for the missing button";
  // The three bytes are saved as one number with the first byte highest: 0x20, 0x00, 0x04 become
  // 0x200004.
  EXPECT_EQ(rig.block()["KeyList"][3]["Assignment"].asInt(), 0x200004);
  const std::vector<uint8_t> cmds = rig.commands();
  // No macros exist here, so the upload ends after its read and accounts for one question. The key
  // table accounts for four: its read, the opening, the run of writes and the closing.
  EXPECT_EQ(std::count(cmds.begin(), cmds.end(), 0xAA), 5)
      << "asked before the macro upload's read, the key table's read and each command";

  rig.sim.set_asleep(rig.device, true);
  EXPECT_EQ(m.ApplyKeyAssignment(), 0);
}

TEST(MouseButtons, AButtonPlayingAMacroUploadsItFirst) {
  AttachedMouse rig(SimLinkKind::receiver);
  CTarnMouseDevice& m = *rig.mouse_device;
  // The macro is put into the mouse's folder through a store of the test's own. BuildDeviceLists
  // comes after it so that the device's lists are made with the macro in place.
  MacroStore store(DeviceFolderOf(ProfileKind::mouse));
  store.Load();
  ASSERT_TRUE(store.Add().changed);
  const std::vector<MacroEvent> events = {{true, 0x04, macro_type::key, 30}, {false, 0x04, macro_type::key, 0}};
  ASSERT_TRUE(store.WriteEvents(0, events));
  m.BuildDeviceLists();
  m.SelectKey(4);
  ASSERT_EQ(m.StoreKeyCode(4, {0x70, 0, 1}), 1);
  EXPECT_EQ(m.ApplyKeyAssignment(), 1);
  // This is the upload's own result, kept apart from the result of the apply; 0 means that the
  // image went through.
  EXPECT_EQ(m.macro_result(), 0);
  const std::vector<uint8_t> macro = rig.sim.region(rig.device, SimRegion::macro);
  // The image starts with 0x55AA, little-endian, which tells an uploaded image from untouched
  // memory.
  EXPECT_EQ(macro[0] | macro[1] << 8, 0x55AA) << "the macro image reached the mouse";
  const std::vector<uint8_t> table = rig.sim.region(rig.device, SimRegion::key_table);
  // Button 4 maps to key 3, so its code starts at 3 * 3 = 9.
  EXPECT_EQ(std::vector<uint8_t>(table.begin() + 9, table.begin() + 12), (std::vector<uint8_t>{0x70, 0, 1}))
      << "button 4 (back) is the mouse's fourth key and plays slot 0";
}

// A button that plays a macro, with every fault at every frame of the apply:
// a key table that points at macros the mouse's memory may not hold is never
// written, and the profile file changes only once the mouse took the table.
TEST(MouseButtons, KeyApplyWithAMacroFaultsAtEveryFrame) {
  // A macro is added just when the folder has none. Either way the events go to slot 0, the one
  // that the stored code plays, so the fault runs match the clean run frame for frame.
  const auto prepare = [](AttachedMouse& rig) {
    CTarnMouseDevice& m = *rig.mouse_device;
    MacroStore store(DeviceFolderOf(ProfileKind::mouse));
    store.Load();
    if (store.count() == 0) {
      EXPECT_TRUE(store.Add().changed);
    }
    const std::vector<MacroEvent> events = {{true, 0x04, macro_type::key, 30}, {false, 0x04, macro_type::key, 0}};
    EXPECT_TRUE(store.WriteEvents(0, events));
    m.BuildDeviceLists();
    m.SelectKey(4);
    EXPECT_EQ(m.StoreKeyCode(4, {0x70, 0, 1}), 1);
  };
  int frames = 0;
  {
    AttachedMouse clean;
    prepare(clean);
    ASSERT_EQ(clean.mouse_device->ApplyKeyAssignment(), result::kSuccess);
    frames = static_cast<int>(clean.commands().size());
    // Eight is the least that two complete transfers can take: a read, an opening, one data frame
    // and a closing, for the macros and again for the key table.
    ASSERT_GE(frames, 8) << "0x03 0x01 0x15.. 0x02, 0x03 0x01 0x09.. 0x02";
  }
  for (int frame = 1; frame <= frames; ++frame) {
    for (const test::FaultRow& row : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(row, frame));
      AttachedMouse rig;
      // Table and file are recorded before the new code is stored. Storing it must not touch the
      // file, since a failed apply is later compared with this state.
      const std::vector<uint8_t> table_before = rig.sim.region(rig.device, SimRegion::key_table);
      const Json::Value file_before = rig.block();
      prepare(rig);
      rig.sim.add_fault(rig.locator, row.fault);
      const int applied = rig.mouse_device->ApplyKeyAssignment();
      EXPECT_EQ(applied == result::kSuccess, !row.fails);
      const std::vector<uint8_t> table = rig.sim.region(rig.device, SimRegion::key_table);
      // The three states are told apart by the upload's result and the table: a failed upload
      // leaves the table alone, and a table that did change must hold the code at key 3. A fault
      // may also strike before the table is written, which is why an unchanged one is accepted
      // after a good upload.
      if (rig.mouse_device->macro_result() != 0) {
        EXPECT_EQ(table, table_before) << "no key table after a failed macro upload";
      } else if (table != table_before) {
        EXPECT_EQ(std::vector<uint8_t>(table.begin() + 9, table.begin() + 12), (std::vector<uint8_t>{0x70, 0, 1}));
      }
      if (applied == result::kSuccess) {
        // The code 0x70, 0, 1 as one number. It may stand in the file just when the apply
        // succeeded.
        EXPECT_EQ(rig.block()["KeyList"][4]["Assignment"].asInt(), 0x700001);
      } else {
        EXPECT_EQ(rig.block()["KeyList"], file_before["KeyList"]) << "the file keeps its keys";
      }
      if (row.unplugs()) {
        // The frame that met the unplug is not recorded, so the list ends one short of it.
        EXPECT_EQ(static_cast<int>(rig.commands().size()), frame - 1) << "nothing after an unplug";
      }
    }
  }
}

// Forward remapped to back's code leaves the mouse reporting back twice; after
// a re-plug forward is still found on its own key.
TEST(MouseButtons, TheButtonMapSurvivesARemap) {
  AttachedMouse rig;
  CTarnMouseDevice& m = *rig.mouse_device;
  // Map and table are kept from before the remap as the state that the end of the test must return
  // to.
  const std::vector<uint8_t> fresh_map = m.key_map();
  const std::vector<uint8_t> factory = rig.sim.region(rig.device, SimRegion::key_table);
  ASSERT_EQ(m.StoreKeyCode(3, {0x10, 0x08, 0x00}), 1);
  ASSERT_EQ(m.ApplyKeyAssignment(), result::kSuccess);
  // Without this check the test could pass because the remap never reached the mouse.
  ASSERT_NE(rig.sim.region(rig.device, SimRegion::key_table), factory);

  // The pass after the unplug lets the program notice that the mouse is gone. Without it the new
  // plug could look like no change, and the map would not be worked out anew. The last pass and
  // the 500 finish the attach as in the rig's constructor.
  rig.sim.unplug(rig.locator);
  rig.pass();
  rig.sim.plug(rig.device, SimLinkKind::cable);
  rig.pass();
  rig.advance(500);
  // The mouse now reports back's code on two keys and forward's on none, so a map made from these
  // codes alone would lose forward. Equality with the first map rules that out.
  EXPECT_EQ(m.key_map(), fresh_map);
  ASSERT_EQ(m.StoreKeyCode(3, {0x10, 0x10, 0x00}), 1);
  ASSERT_EQ(m.ApplyKeyAssignment(), result::kSuccess);
  // The whole table is compared: had forward been written to another key, that key would differ
  // from the factory state.
  EXPECT_EQ(rig.sim.region(rig.device, SimRegion::key_table), factory) << "forward is back on its own key";
}

TEST(MouseButtons, TheLastLeftClickCannotBeReassigned) {
  AttachedMouse rig;
  CTarnMouseDevice& m = *rig.mouse_device;
  // Button 0 holds the one left click, 0x10 0x01 0x00, so it is locked. Once button 3 has the same
  // code it becomes free, and when button 0 gives its click away the lock moves to button 3.
  // Stored codes count at once, without an apply.
  EXPECT_FALSE(m.ButtonSelectable(0));
  EXPECT_TRUE(m.ButtonSelectable(1));
  ASSERT_EQ(m.StoreKeyCode(3, {0x10, 0x01, 0x00}), 1);
  EXPECT_TRUE(m.ButtonSelectable(0));
  ASSERT_EQ(m.StoreKeyCode(0, {0x10, 0x02, 0x00}), 1);
  EXPECT_FALSE(m.ButtonSelectable(3)) << "now button 3 is protected";
  // The mouse has buttons 0 to 10, so 11 is outside the list and cannot be selected.
  EXPECT_FALSE(m.ButtonSelectable(11));
}

TEST(MousePad, ReReadReportsTheOnboardProfileToTheWindowOnlyWhenEveryFrameSucceeded) {
  // The index, then 49 bytes of on-board profile 1 (at 64).
  const auto prepare = [](AttachedPad& rig) {
    rig.sim.with_firmware(rig.device, [](SimFirmware& fw) {
      auto c = fw.region(SimRegion::config);
      // Byte 0 selects the on-board profile, and the profile's own block starts at 64 instead of
      // 0. The mode 5 is therefore set at 64 + 1 and must arrive in byte 1 of the kept block.
      c[0] = 1;
      c[64 + 1] = 5;
    });
  };
  {
    AttachedPad rig;
    prepare(rig);
    // Reports made during the attach are dropped, so the list must hold exactly one entry: the
    // pad's kind with profile 1.
    rig.events.onboard.clear();
    rig.pad->RereadConfig();
    ASSERT_EQ(rig.events.onboard, (std::vector<std::pair<size_t, int>>{{kMousePadKind, 1}}));
    EXPECT_EQ(rig.pad->kept_block()[1], 5);
  }
  // The frames are counted on a rig of its own that is prepared the same way, because the profile
  // number decides which block is read.
  const size_t frames = [&] {
    AttachedPad rig;
    prepare(rig);
    rig.pad->RereadConfig();
    return rig.commands(rig.locator).size();
  }();
  ASSERT_GE(frames, 2u) << "the index and the block";
  for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
    for (const test::FaultRow& row : test::fault_table(frame)) {
      if (!row.fails) continue;  // a reply skipped once reads the block as usual
      SCOPED_TRACE(test::fault_trace(row, frame));
      AttachedPad rig;
      // The preparation changes the pad's memory after the attach, so the kept block is still the
      // old one and a read taken in part would alter it.
      prepare(rig);
      rig.events.onboard.clear();
      rig.sim.add_fault(rig.locator, row.fault);
      const PadSettingsBlock before = rig.pad->kept_block();
      rig.pad->RereadConfig();
      // An index that was read correctly must not be reported when the block after it fails:
      // window and kept block change together or not at all.
      EXPECT_TRUE(rig.events.onboard.empty());
      EXPECT_EQ(rig.pad->kept_block(), before);
    }
  }
}

}  // namespace
}  // namespace corvane
