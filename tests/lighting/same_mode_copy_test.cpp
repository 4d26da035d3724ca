// Same-mode lighting across a keyboard, a mouse and a mouse pad on the
// simulator: each device's settings block and profile, the ranges of each
// kind, the modes without a same-mode type, and write faults.
#include "lighting/same_mode_copy.h"

#include <gtest/gtest.h>

#include "device/discovery_rig.h"
#include "device/result_codes.h"
#include "keyboard/keyboard_device.h"
#include "mouse/mouse_device.h"
#include "profile/device_lists.h"
#include "profile/json_file.h"
#include "sim/sim_firmware.h"
#include "sim_fault_table.h"

namespace corvane::lighting {
namespace {

// The id reaches a device's memory in the simulator, while the locator names its link, where
// faults are set and frames are counted.
struct Plugged {
  SimDeviceId id = kNoSimDevice;
  std::string locator;
};

// Plugs in the three devices, lets discovery find them and keeps typed pointers to them. The rig
// base owns the simulator, the loop and the manager, so the pointers are good only as long as the
// rig.
struct ThreeDevices : test::DiscoveryRig {
  ThreeDevices() {
    kb_sim = plug_one(sim_keyboard_spec());
    mouse_sim = plug_one(sim_mouse_spec());
    pad_sim = plug_one(sim_mouse_pad_spec());
    pass();
    advance(500);
    // The casts are to references, so a device of the wrong type throws here and ends the test at
    // once, where a null pointer would surface much later.
    kb = &dynamic_cast<CTarnKeyboardDevice&>(*keyboard().device);
    ms = &dynamic_cast<CTarnMouseDevice&>(*mouse().device);
    pad = &dynamic_cast<CTarnMousePadDevice&>(*manager.entry_of_kind(kMousePadKind)->device);
    for (const auto& e : manager.entries()) {
      // With its timers stopped an entry starts no timed work of its own, which would otherwise
      // mix with the frames the tests count.
      loop.stop_timers(e.get());
      all.push_back(e->device.get());
    }
    // Forgets the frames of discovery, so that the counts begin with what a test does.
    sim.clear_traffic();
  }
  Plugged plug_one(SimDeviceSpec spec) {
    Plugged p;
    p.id = sim.add_device(std::move(spec));
    p.locator = sim.plug(p.id, SimLinkKind::cable);
    return p;
  }
  // The lighting bytes 1..8 of the device's current settings block.
  std::vector<uint8_t> lighting_bytes(const Plugged& p) const {
    const std::vector<uint8_t> memory = sim.region(p.id, SimRegion::config);
    // The end is exclusive, so this is eight bytes, in the order expected_bytes() builds them.
    return {memory.begin() + 1, memory.begin() + 9};
  }
  // Device `d` in the order of the copy's writes: keyboard, mouse, pad.
  const Plugged& plugged(size_t d) const { return d == 0 ? kb_sim : d == 1 ? mouse_sim : pad_sim; }
  CTarnUSBDevice* usb(size_t d) const {
    // The conditional needs one common type for its branches, hence the casts to the base class.
    // The same holds for lit().
    return d == 0 ? static_cast<CTarnUSBDevice*>(kb) : d == 1 ? static_cast<CTarnUSBDevice*>(ms) : pad;
  }
  LitDevice& lit(size_t d) const {
    return d == 0 ? static_cast<LitDevice&>(*kb) : d == 1 ? static_cast<LitDevice&>(*ms) : static_cast<LitDevice&>(*pad);
  }
  // Device `d`'s settings memory (the keyboard's without its clock).
  std::vector<uint8_t> block(size_t d) const {
    std::vector<uint8_t> memory = sim.region(plugged(d).id, SimRegion::config);
    // Blocks from separate rigs are compared byte for byte, and a running clock would make equal
    // settings look different.
    return d == 0 ? test::without_keyboard_clock(std::move(memory)) : memory;
  }
  static Json::Value saved_light(LitDevice& d) {
    // Reads the file from disk again and not the profile in memory, so it shows what was really
    // saved.
    return JsonFile::Read(d.profile().ProfilePath())["Device"][0]["LightInfo"];
  }
  static void set(LitDevice& d, LightInfoRecord r) {
    // The record is set first and saved after, so memory and file agree before a copy begins.
    d.SetLightParams(r);
    d.SaveProfile();
  }
  // The block bytes a record is written as, with the device's mode values.
  static std::vector<uint8_t> expected_bytes(const LightInfoRecord& r, const std::vector<int>& values) {
    // Speed is stored the other way round: 4 becomes 1 and 5 becomes 0. The mode is looked up in
    // the device's own value list, and at() throws if the list has no such mode.
    return {static_cast<uint8_t>(values.at(r.mode)), r.brightness, static_cast<uint8_t>(5 - r.speed), r.direction,
            r.multicolor, r.red, r.green, r.blue};
  }

  Plugged kb_sim, mouse_sim, pad_sim;
  CTarnKeyboardDevice* kb = nullptr;
  CTarnMouseDevice* ms = nullptr;
  CTarnMousePadDevice* pad = nullptr;
  std::vector<CTarnUSBDevice*> all;
};

// The copy as the window starts it; the outcome once the last write ended
// (a mouse's result comes through the main loop).
std::optional<SameModeOutcome> copy_all(ThreeDevices& rig, LitDevice& source) {
  // The callback writes to this local through a reference, so it has to run before the function
  // returns. Settling and then running the loop sees to that. A refused copy returns the empty
  // value.
  std::optional<SameModeOutcome> outcome;
  if (!CopyLightingToAll(source, rig.all, {}, [&outcome](const SameModeOutcome& o) { outcome = o; })) return outcome;
  EXPECT_TRUE(rig.settle());
  rig.loop.run_pending();
  EXPECT_TRUE(outcome.has_value()) << "told once the last write ended";
  return outcome;
}

// The mode values of the kind's shipped mode list.
std::vector<int> shipped_mode_values(ProfileKind kind) {
  // The values are read from the shipped list and not asked of the device, so the expected bytes
  // do not rest on the device's own lookup.
  DeviceLists lists;
  ReadModeList(lists, JsonFile::Read(ModeListPath()), KindInfo(kind).type_index);
  return lists.mode_values;
}

// The source mode is in the source kind's own numbering, and the three expected modes are each in
// the numbering of their kind.
struct CopyCase {
  // Becomes part of the test's name in GoogleTest, so it may hold only letters, digits and
  // underscores.
  const char* name;
  ProfileKind source;
  int source_mode;
  int keyboard_mode, mouse_mode, pad_mode;
};

class SameModeCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(SameModeCopy, EveryDeviceTakesItsModeTheValuesInItsRangesAndKeepsItsOwnBytes11To13) {
  const CopyCase& c = GetParam();
  ThreeDevices rig;
  // Brightness and speed 5 are the keyboard's top values and one above what the mouse and pad
  // take, so a copy from the keyboard has to limit them.
  const LightInfoRecord source_light{.mode = static_cast<uint8_t>(c.source_mode), .brightness = 5, .speed = 5,
                                     .direction = 1, .multicolor = 1, .red = 10, .green = 20, .blue = 30};
  LitDevice* source = c.source == ProfileKind::keyboard ? static_cast<LitDevice*>(rig.kb)
                      : c.source == ProfileKind::mouse  ? static_cast<LitDevice*>(rig.ms)
                                                        : static_cast<LitDevice*>(rig.pad);
  // Each device's own sub-mode, group and previous mode.
  rig.set(*rig.kb, {.mode = 9, .zzcc_mode = 2, .custom_group = 3, .old_mode = 7});
  rig.set(*rig.ms, {.mode = 5, .old_mode = 2});
  rig.set(*rig.pad, {.mode = 0, .old_mode = 1});
  // Setting the source's light replaces its whole record. Its own sub-mode, group and previous
  // mode are carried over first, or the values set above would be lost before the copy.
  LightInfoRecord from = source_light;
  from.old_mode = source->GetLightParams().old_mode;
  from.zzcc_mode = source->GetLightParams().zzcc_mode;
  from.custom_group = source->GetLightParams().custom_group;
  if (c.source != ProfileKind::keyboard) from.brightness = from.speed = 4;  // within the source's own range
  rig.set(*source, from);

  const std::optional<SameModeOutcome> out = copy_all(rig, *source);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->result, result::kSuccess);
  // The source counts too: it is written like the others.
  EXPECT_EQ(out->devices, 3);
  ASSERT_TRUE(out->setting);

  struct Target {
    LitDevice* device;
    const Plugged* sim;
    int mode;
    // The highest brightness and speed of the kind, 5 for the keyboard and 4 for the mouse and the
    // pad.
    int max;
    LightInfoRecord own;
    std::vector<int> values;
  };
  const Target targets[] = {
      {rig.kb, &rig.kb_sim, c.keyboard_mode, 5, {.zzcc_mode = 2, .custom_group = 3, .old_mode = 7},
       shipped_mode_values(ProfileKind::keyboard)},
      {rig.ms, &rig.mouse_sim, c.mouse_mode, 4, {.old_mode = 2}, shipped_mode_values(ProfileKind::mouse)},
      {rig.pad, &rig.pad_sim, c.pad_mode, 4, {.old_mode = 1}, shipped_mode_values(ProfileKind::mouse_pad)},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.device->ClassName());
    // From a keyboard source the mouse and pad get min(5, 4) = 4, and speed 4 is then written as
    // byte 1. The last three fields must be the target's own, not the source's.
    LightInfoRecord want{.mode = static_cast<uint8_t>(t.mode), .brightness = static_cast<uint8_t>(std::min(5, t.max)),
                         .speed = static_cast<uint8_t>(std::min(5, t.max)), .direction = 1, .multicolor = 1,
                         .red = 10, .green = 20, .blue = 30, .zzcc_mode = t.own.zzcc_mode,
                         .custom_group = t.own.custom_group, .old_mode = t.own.old_mode};
    // A 4 from the mouse or pad reaches the keyboard as 4. Values are cut to a range but never
    // stretched to fill a wider one.
    if (c.source != ProfileKind::keyboard) want.brightness = want.speed = 4;
    EXPECT_EQ(t.device->GetLightParams(), want);
    EXPECT_EQ(t.device->command_link().same_mode(), 1u) << "follows same-mode lighting";
    // The same light is checked in three places: the device's record above, the saved profile
    // here, and the simulated memory below.
    const Json::Value saved = ThreeDevices::saved_light(*t.device);
    EXPECT_EQ(saved["SelectItem"].asInt(), t.mode);
    EXPECT_EQ(saved["Light"].asInt(), want.brightness);
    EXPECT_EQ(saved["OldLedmode"].asInt(), t.own.old_mode);
    EXPECT_EQ(rig.lighting_bytes(*t.sim), ThreeDevices::expected_bytes(want, t.values));
  }
}

// The numbers differ between kinds, which is why the copy goes through a common type. Cycle is
// mode 1 on the mouse and pad but 3 on the keyboard, and off is 20, 9 and 8.
INSTANTIATE_TEST_SUITE_P(Cases, SameModeCopy,
                         ::testing::Values(CopyCase{"keyboard_blink", ProfileKind::keyboard, 23, 23, 4, 4},
                                           CopyCase{"keyboard_static", ProfileKind::keyboard, 1, 1, 3, 3},
                                           CopyCase{"mouse_cycle", ProfileKind::mouse, 1, 3, 1, 1},
                                           CopyCase{"mouse_breathing", ProfileKind::mouse, 2, 2, 2, 2},
                                           CopyCase{"pad_off", ProfileKind::mouse_pad, 8, 20, 9, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SameModeCopy, ModesWithoutASameModeTypeChangeNothing) {
  struct Case {
    ProfileKind kind;
    int mode;
  };
  for (const Case c : {Case{ProfileKind::keyboard, 5}, Case{ProfileKind::keyboard, 19}, Case{ProfileKind::mouse, 6},
                       Case{ProfileKind::mouse, 0}, Case{ProfileKind::mouse_pad, 9}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " mode " + std::to_string(c.mode));
    ThreeDevices rig;
    LitDevice* source = c.kind == ProfileKind::keyboard ? static_cast<LitDevice*>(rig.kb)
                        : c.kind == ProfileKind::mouse  ? static_cast<LitDevice*>(rig.ms)
                                                        : static_cast<LitDevice*>(rig.pad);
    rig.set(*source, {.mode = static_cast<uint8_t>(c.mode)});
    const LightInfoRecord mouse_before = rig.ms->GetLightParams();
    // The copy is the only thing left that could send a frame, so the empty lists at the end speak
    // for it alone.
    rig.sim.clear_traffic();
    bool told = false;
    EXPECT_FALSE(CopyLightingToAll(*source, rig.all, {}, [&told](const SameModeOutcome&) { told = true; }));
    // A callback that was wrongly posted to the loop would run here, and the check after it would
    // catch it.
    rig.loop.run_pending();
    EXPECT_FALSE(told) << "nothing was written, so nothing is told";
    EXPECT_EQ(rig.ms->GetLightParams(), mouse_before);
    for (CTarnUSBDevice* d : rig.all) EXPECT_EQ(d->command_link().same_mode(), 0u);
    for (const Plugged* p : {&rig.kb_sim, &rig.mouse_sim, &rig.pad_sim}) EXPECT_TRUE(rig.commands(p->locator).empty());
  }
}

// Every fault of the table at every frame of each device's write in turn: the
// device's failure is the copy's result and never success; it holds its old
// block, the new one, or the new chunks it took and the old bytes after them;
// its profile was saved before the write; the other two are still written;
// after an unplug not one more frame is tried.
TEST(SameModeCopy, AFaultAtAnyFrameOfOneDeviceIsReportedAndTheOthersAreStillWritten) {
  // Brightness 3 and speed 0 lie within every kind's range, so nothing is limited and the three
  // devices take the same values.
  const LightInfoRecord copied{.mode = 2, .brightness = 3, .red = 200};
  // Each device's write of the copy in a clean run: its frames and its block.
  std::vector<size_t> frames(3);
  std::vector<std::vector<uint8_t>> written(3);
  std::vector<Json::Value> saved(3);
  {
    // One run without faults gives the reference for all that follow: how many frames each write
    // takes, and the block and profile it leaves behind.
    ThreeDevices clean;
    clean.set(*clean.kb, copied);
    const std::optional<SameModeOutcome> out = copy_all(clean, *clean.kb);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->result, result::kSuccess);
    for (size_t d = 0; d < 3; ++d) {
      frames[d] = test::frames_attempted(clean.sim, clean.plugged(d).locator);
      ASSERT_GE(frames[d], 3u) << "begin, the block, end";
      written[d] = clean.block(d);
      saved[d] = ThreeDevices::saved_light(clean.lit(d));
    }
  }
  for (size_t d = 0; d < 3; ++d) {
    // Frames count from 1, and the clean run's count is the upper end, so a fault falls on every
    // frame of the write, the first and last included.
    for (int frame = 1; frame <= static_cast<int>(frames[d]); ++frame) {
      for (const test::FaultRow& row : test::fault_table(frame)) {
        SCOPED_TRACE(test::fault_trace(row, frame) + " of device " + std::to_string(d));
        // A new rig for every combination, since a fault can leave a device half written or
        // unplugged.
        ThreeDevices rig;
        rig.set(*rig.kb, copied);
        // Taken after the keyboard's record is set and before the copy, so it is the old block
        // that a broken write may leave in part.
        const std::vector<uint8_t> before = rig.block(d);
        rig.sim.add_fault(rig.plugged(d).locator, row.fault);
        const std::optional<SameModeOutcome> out = copy_all(rig, *rig.kb);
        ASSERT_TRUE(out);
        // A failed device is still listed with its result, so there are three entries whatever the
        // fault.
        ASSERT_EQ(out->writes.size(), 3u);
        // Looks a device up by its pointer, so the order of the writes does not matter. A missing
        // one is reported with ADD_FAILURE because a lambda that returns a value cannot use the
        // fatal macros, which return nothing.
        const auto result_of = [&](size_t which) {
          for (const auto& [device, r] : out->writes)
            if (device == rig.usb(which)) return r;
          ADD_FAILURE() << "device " << which << " was not written";
          return result::kSuccess;
        };
        // Holds both ways: a fault marked as failing must not give success, and one the write gets
        // over must not give an error.
        EXPECT_EQ(result_of(d) == result::kSuccess, !row.fails);
        EXPECT_EQ(out->result, result_of(d)) << "the failure is the copy's result";
        // A write that stops midway leaves new bytes up to some point and old ones after it. Any
        // other mixture fails here.
        EXPECT_TRUE(test::new_then_old(rig.block(d), before, written[d]));
        if (!row.fails) {
          EXPECT_EQ(rig.block(d), written[d]);
        }
        for (size_t other = 0; other < 3; ++other) {
          if (other == d) continue;
          EXPECT_EQ(result_of(other), result::kSuccess) << "device " << other;
          EXPECT_EQ(rig.block(other), written[other]) << "device " << other << " still got the copy";
        }
        // The saved light must equal the clean run's even where the write failed, so the profile
        // already holds the new setting while the device may still show the old one.
        EXPECT_EQ(ThreeDevices::saved_light(rig.lit(d)), saved[d]) << "the profile is saved before the write";
        if (row.unplugs()) {
          // Exactly the frame that met the unplug and none after it: a retry would make the count
          // larger.
          EXPECT_EQ(test::frames_attempted(rig.sim, rig.plugged(d).locator), static_cast<size_t>(frame));
        }
      }
    }
  }
}

TEST(SameModeCopy, TranslationRowsGoBothWays) {
  // Going from type to mode and back must give the same type, for 4 kinds × 5 types. This also
  // rules out two types sharing a mode within one kind, as one of them would come back as the
  // other. The headset is covered here only.
  for (ProfileKind kind : {ProfileKind::keyboard, ProfileKind::mouse, ProfileKind::mouse_pad, ProfileKind::headset})
    for (SameModeType t : {SameModeType::breathing, SameModeType::fixed, SameModeType::blink, SameModeType::cycle,
                           SameModeType::off})
      EXPECT_EQ(SameModeTypeOf(kind, ModeOfSameModeType(kind, t)), t);
}

}  // namespace
}  // namespace corvane::lighting
