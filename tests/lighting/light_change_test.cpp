// A lighting change on the simulated keyboard, mouse and pad: the bytes of
// each field in the device's settings block and in the profile file, a drag
// written once, the writes under the simulator's faults, and profiles with
// values out of range.
#include <gtest/gtest.h>

#include <json/value.h>

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "device/discovery_rig.h"
#include "device/result_codes.h"
#include "keyboard/keyboard_device.h"
#include "lighting/frame_output.h"
#include "lighting/light_change.h"
#include "lighting/light_write_recovery.h"
#include "mouse/mouse_device.h"
#include "profile/json_file.h"
#include "sim/sim_devices.h"
#include "sim_fault_table.h"

namespace corvane {
namespace {

using lighting::LightChangeWriter;
using std::chrono::milliseconds;

// One simulated device of a given kind, found through the rig's discovery and then kept quiet, so
// that the frames counted in a test belong to its lighting write. The sweeps build a new one for
// every row, since a fault or a finished write would change what the next row starts from.
struct Attached : test::DiscoveryRig {
  explicit Attached(size_t kind_row) : kind_row(kind_row) {
    SimDeviceSpec spec = kind_row == kKeyboardKind ? sim_keyboard_spec()
                         : kind_row == kMouseKind  ? sim_mouse_spec()
                                                   : sim_mouse_pad_spec();
    device = sim.add_device(std::move(spec));
    locator = sim.plug(device, SimLinkKind::cable);
    // The manager's entry looked up below exists only once discovery has run, so the pass and the
    // wait come first.
    pass();
    advance(500);
    lit = dynamic_cast<LitDevice*>(manager.entry_of_kind(kind_row)->device.get());
    EXPECT_NE(lit, nullptr);
    // Stopped before the traffic is cleared: a frame sent by this thread later on would shift the
    // frame numbers at which the tests place their faults.
    lit->StopLightingThread();
    loop.stop_timers(manager.entry_of_kind(kind_row));  // power reads stay out of the traffic
    sim.clear_traffic();
  }
  std::vector<uint8_t> config() const { return sim.region(device, SimRegion::config); }
  // For comparing whole blocks between two rigs: the keyboard's block also carries a clock, which
  // need not agree from one run to the next. Checks of single bytes use config(), where the block
  // is complete.
  std::vector<uint8_t> settings() const {
    return kind_row == kKeyboardKind ? test::without_keyboard_clock(config()) : config();
  }
  // Reads the file again on every call, so a check against it proves that the change was saved and
  // not merely held in memory.
  Json::Value light_info() const { return JsonFile::Read(lit->profile().ProfilePath())["Device"][0]["LightInfo"]; }
  // Settings block writes: each is bracketed by 0x01 and 0x02, and the
  // mouse's longer block takes two 0x06 frames.
  int block_writes() const {
    int n = 0;
    const std::vector<uint8_t> sent = commands(locator);
    // Counts a 0x01 directly followed by 0x06. The sequence 01 06 02 gives 1, and so does the
    // mouse's 01 06 06 02, because its second 0x06 follows another 0x06. Writing the bound as i +
    // 1 keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < sent.size(); ++i) n += sent[i] == 0x01 && sent[i + 1] == 0x06;
    return n;
  }
  // The writer's block write results; a mouse's come through the main loop.
  void watch(LightChangeWriter& writer) {
    // The callback holds a pointer to this rig, so the rig must outlive the writer; the tests
    // declare the rig first, which destroys it last.
    writer.set_written([this](int r) { written.push_back(r); });
  }
  // Runs the main loop before handing out the results. For a mouse this has to come before any
  // look at `written` or at the device's block.
  const std::vector<int>& written_now() {
    loop.run_pending();
    return written;
  }
  // Replaces the first device's LightInfo in the file and leaves the rest of the document alone.
  // The running device notices nothing until LoadProfile() is called.
  void rewrite_light_info(const Json::Value& info) {
    Json::Value doc = JsonFile::Read(lit->profile().ProfilePath());
    doc["Device"][0]["LightInfo"] = info;
    ASSERT_TRUE(JsonFile::Write(doc, lit->profile().ProfilePath()));
  }

  size_t kind_row;
  SimDeviceId device = kNoSimDevice;
  std::string locator;
  // Borrowed from the manager's entry, which owns the device.
  LitDevice* lit = nullptr;
  // Grows by one for each reported block write and is not cleared, so its size is also the number
  // of reports so far.
  std::vector<int> written;
};

// One changed field and the two places it must reach. The block and the profile are given separate
// expected values because they can store the same setting differently.
struct FieldCase {
  const char* name;
  size_t kind_row;
  std::function<void(LightInfoRecord&)> change;
  size_t block_byte;
  std::vector<uint8_t> bytes;  // from block_byte on
  const char* json_key;
  int json_value;
};

TEST(LightChange, EachFieldReachesTheSettingsBlockAndTheProfile) {
  // Speed is reversed in the block but not in the profile: the byte is 5 minus the speed, so 0
  // becomes 5, 5 becomes 0 and the mouse's 4 becomes 1. Keyboard modes 21 and 22 both go out as
  // 0xFE, and only the profile tells them apart. A colour row checks all three bytes in the block
  // but one channel in the file.
  const FieldCase cases[] = {
      {"keyboard mode", kKeyboardKind, [](auto& r) { r.mode = 9; }, 1, {9}, "SelectItem", 9},
      {"keyboard music mode", kKeyboardKind, [](auto& r) { r.mode = 21; }, 1, {0xFE}, "SelectItem", 21},
      {"keyboard screen mode", kKeyboardKind, [](auto& r) { r.mode = 22; }, 1, {0xFE}, "SelectItem", 22},
      {"keyboard brightness", kKeyboardKind, [](auto& r) { r.brightness = 3; }, 2, {3}, "Light", 3},
      {"keyboard speed 0", kKeyboardKind, [](auto& r) { r.speed = 0; }, 3, {5}, "Speed", 0},
      {"keyboard speed 5", kKeyboardKind, [](auto& r) { r.speed = 5; }, 3, {0}, "Speed", 5},
      {"keyboard direction", kKeyboardKind, [](auto& r) { r.direction = 0; }, 4, {0}, "Fx", 0},
      {"keyboard multicolour", kKeyboardKind, [](auto& r) { r.multicolor = 1; }, 5, {1}, "MultiColor", 1},
      {"keyboard colour", kKeyboardKind, [](auto& r) { r.red = 0x12, r.green = 0x34, r.blue = 0x56; }, 6,
       {0x12, 0x34, 0x56}, "Green", 0x34},
      {"keyboard sub-mode", kKeyboardKind, [](auto& r) { r.zzcc_mode = 2; }, 18, {2}, "ZZCCLedMode", 2},
      {"keyboard custom group", kKeyboardKind, [](auto& r) { r.custom_group = 3; }, 25, {3}, "CustomGroup", 3},
      {"mouse mode", kMouseKind, [](auto& r) { r.mode = 3; }, 1, {3}, "SelectItem", 3},
      {"mouse brightness", kMouseKind, [](auto& r) { r.brightness = 4; }, 2, {4}, "Light", 4},
      {"mouse speed", kMouseKind, [](auto& r) { r.speed = 4; }, 3, {1}, "Speed", 4},
      {"mouse colour", kMouseKind, [](auto& r) { r.red = 1, r.green = 2, r.blue = 3; }, 6, {1, 2, 3}, "Blue", 3},
      {"pad mode", kMousePadKind, [](auto& r) { r.mode = 4; }, 1, {4}, "SelectItem", 4},
      {"pad speed", kMousePadKind, [](auto& r) { r.speed = 1; }, 3, {4}, "Speed", 1},
      {"pad multicolour", kMousePadKind, [](auto& r) { r.multicolor = 1; }, 5, {1}, "MultiColor", 1},
      {"pad colour", kMousePadKind, [](auto& r) { r.red = 9, r.green = 8, r.blue = 7; }, 6, {9, 8, 7}, "Red", 9},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    Attached rig(c.kind_row);
    LightChangeWriter writer(*rig.lit, rig.loop);
    rig.watch(writer);
    LightInfoRecord r = rig.lit->GetLightParams();
    // A known starting direction for every row, so that the direction row's 0 is a real change
    // whatever the device's record held.
    r.direction = 1;
    c.change(r);
    writer.change(r);
    // Comes before the block is read, since it also lets a mouse's write finish. Comparing the
    // whole list shows that exactly one result was reported.
    EXPECT_EQ(rig.written_now(), std::vector<int>{result::kSuccess});
    const std::vector<uint8_t> block = rig.config();
    // Must stop the test on failure, because the iterators below would otherwise run past the end
    // of the block.
    ASSERT_GE(block.size(), c.block_byte + c.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + static_cast<long>(c.block_byte),
                                   block.begin() + static_cast<long>(c.block_byte + c.bytes.size())),
              c.bytes);
    EXPECT_EQ(rig.light_info()[c.json_key].asInt(), c.json_value) << "saved in the profile file";
    EXPECT_EQ(rig.lit->lighting().record(), r) << "the running effect follows";
    EXPECT_EQ(rig.block_writes(), 1);
  }
}

TEST(LightChange, ADragShowsEveryStepAndWritesTheFinalValueOnce) {
  Attached rig(kKeyboardKind);
  LightChangeWriter writer(*rig.lit, rig.loop);
  rig.watch(writer);
  // Switched on first, so that the 0 expected after the drag shows that the previews cleared it.
  rig.lit->command_link().set_same_mode(1);
  LightInfoRecord r = rig.lit->GetLightParams();
  const int saved_before = rig.light_info()["Light"].asInt();
  for (int step : {1, 2, 3, 4}) {
    if (step > 1) rig.advance(100);  // steps closer together than the settle time
    r.brightness = static_cast<uint8_t>(step);
    writer.preview(r);
    EXPECT_EQ(rig.lit->lighting().record().brightness, step) << "the page follows the drag";
  }
  EXPECT_EQ(rig.lit->command_link().same_mode(), 0u) << "a drag leaves same-mode lighting";
  EXPECT_EQ(rig.block_writes(), 0) << "nothing is written while the slider moves";
  EXPECT_EQ(rig.light_info()["Light"].asInt(), saved_before);
  EXPECT_TRUE(writer.pending());
  // The settle time counts from the last preview, not the first: 300 ms of dragging have already
  // passed, yet one millisecond short of the full time there is still no write.
  rig.loop.advance(lighting::kLightSettleTime - milliseconds(1));
  EXPECT_EQ(rig.block_writes(), 0);
  rig.loop.advance(milliseconds(1));
  EXPECT_EQ(rig.block_writes(), 1) << "written once the value settled";
  EXPECT_EQ(rig.config()[2], 4);
  EXPECT_EQ(rig.light_info()["Light"].asInt(), 4);

  // A release commits at once; a later commit or settle writes nothing more.
  r.brightness = 2;
  writer.preview(r);
  // commit() tells whether a value was waiting. It writes that value without waiting for the
  // settle time and leaves nothing pending, which is why the second call returns false.
  EXPECT_TRUE(writer.commit());
  EXPECT_EQ(rig.block_writes(), 2);
  EXPECT_EQ(rig.config()[2], 2);
  EXPECT_FALSE(writer.commit()) << "nothing waited";
  // Time for the preview's own settle timer to run, to show that it does not write the committed
  // value again.
  rig.loop.advance(milliseconds(1000));
  EXPECT_EQ(rig.block_writes(), 2);
  EXPECT_EQ(rig.written_now(), (std::vector<int>{result::kSuccess, result::kSuccess}));
}

TEST(LightChange, TheSubModeKeepsSameModeLightingAndEveryOtherChangeLeavesIt) {
  Attached rig(kKeyboardKind);
  LightChangeWriter writer(*rig.lit, rig.loop);
  LightInfoRecord r = rig.lit->GetLightParams();
  rig.lit->command_link().set_same_mode(1);
  r.zzcc_mode = 1;
  writer.change(r, /*keep_same_mode=*/true);
  EXPECT_EQ(rig.lit->command_link().same_mode(), 1u);
  r.brightness = 1;
  // The flag is left at its default here. This half depends on the half above: same-mode must
  // still be 1 for the fall to 0 to mean anything.
  writer.change(r);
  EXPECT_EQ(rig.lit->command_link().same_mode(), 0u);
}

// A colour change of the keyboard, mouse and pad under every fault of the
// table at every frame of its write: the result is never success for a
// failure; the device holds the old block, the new one, or the new chunks it
// took and the old bytes after them; the profile was saved before the write;
// after an unplug not one more frame is tried.
TEST(LightChange, EveryFaultAtEveryFrameIsReportedAndTheProfileStaysSaved) {
  const auto changed = [](LightInfoRecord r) {
    r.red = 0x42;
    return r;
  };
  for (size_t kind_row : {kKeyboardKind, kMouseKind, kMousePadKind}) {
    size_t frames = 0;
    std::vector<uint8_t> written;
    {
      // A run without faults comes first, because the number of frames differs between kinds and
      // the sweep needs both that number and the finished block to compare with.
      Attached clean(kind_row);
      LightChangeWriter writer(*clean.lit, clean.loop);
      clean.watch(writer);
      writer.change(changed(clean.lit->GetLightParams()));
      ASSERT_EQ(clean.written_now(), std::vector<int>{result::kSuccess});
      frames = test::frames_attempted(clean.sim, clean.locator);
      ASSERT_GE(frames, 3u) << "begin, the block, end";
      written = clean.settings();
    }
    for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
      for (const test::FaultRow& row : test::fault_table(frame)) {
        SCOPED_TRACE(test::fault_trace(row, frame) + ", kind " + std::to_string(kind_row));
        Attached rig(kind_row);
        LightChangeWriter writer(*rig.lit, rig.loop);
        rig.watch(writer);
        const std::vector<uint8_t> before = rig.settings();
        // If the old and the new block were equal, the mixed-block check below would pass whatever
        // the write did.
        ASSERT_NE(before, written);
        rig.sim.add_fault(rig.locator, row.fault);
        writer.change(changed(rig.lit->GetLightParams()));
        // A failed write must report too, and only once; the front() below relies on there being a
        // result.
        ASSERT_EQ(rig.written_now().size(), 1u);
        // Compares two truths, so it fails both when a failure is reported as success and when a
        // fault the write should survive is reported as a failure.
        EXPECT_EQ(rig.written.front() == result::kSuccess, !row.fails);
        EXPECT_TRUE(test::new_then_old(rig.settings(), before, written));
        if (!row.fails) {
          EXPECT_EQ(rig.settings(), written);
        }
        EXPECT_EQ(rig.light_info()["Red"].asInt(), 0x42) << "saved before the write";
        if (row.unplugs()) {
          // Frames count from 1. With an unplug at frame 2 the total must stay 2; a retry or a
          // closing 0x02 would make it 3.
          EXPECT_EQ(test::frames_attempted(rig.sim, rig.locator), static_cast<size_t>(frame));
        }
      }
    }
  }
}

// A failed drag, then the question whether to write again: yes writes the
// new values, no puts back what the device had, in the device, the profile
// and the running effect. Every failing row of the table at every frame.
TEST(LightChange, AFailedWriteIsUndoneToWhatTheDeviceHadUnlessWrittenAgain) {
  // For these two kinds the result is in when commit() returns, so `failed` can be checked at
  // once. A mouse's result would first need a turn of the main loop.
  for (size_t kind_row : {kKeyboardKind, kMousePadKind}) {
    size_t frames = 0;
    {
      Attached clean(kind_row);
      LightChangeWriter writer(*clean.lit, clean.loop);
      LightInfoRecord r = clean.lit->GetLightParams();
      r.brightness = 3;
      writer.preview(r);
      writer.commit();
      frames = test::frames_attempted(clean.sim, clean.locator);
      ASSERT_GE(frames, 3u) << "begin, the block, end";
    }
    for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
      for (const test::FaultRow& row : test::fault_table(frame)) {
        if (!row.fails) continue;  // nothing to undo: the sweep above checks these
        for (bool again : {false, true}) {
          SCOPED_TRACE(test::fault_trace(row, frame) + ", kind " + std::to_string(kind_row) +
                       (again ? ", written again" : ", undone"));
          Attached rig(kind_row);
          LightChangeWriter writer(*rig.lit, rig.loop);
          const LightInfoRecord before = rig.lit->GetLightParams();
          // The drag ends at 3. A device that already had 3 would look the same whether the change
          // was undone or written again.
          ASSERT_NE(before.brightness, 3);
          std::optional<std::pair<int, LightInfoRecord>> failed;
          writer.set_failed([&failed](int r, const LightInfoRecord& held) { failed.emplace(r, held); });
          // A drag: the device had `before` when its first step was shown.
          LightInfoRecord r = before;
          for (int step : {1, 2, 3}) {
            r.brightness = static_cast<uint8_t>(step);
            writer.preview(r);
          }
          rig.sim.add_fault(rig.locator, row.fault);
          writer.commit();
          ASSERT_TRUE(failed.has_value());
          EXPECT_NE(failed->first, result::kSuccess);
          // The record handed over is the one from before the first preview, not that of step 2,
          // although each preview has replaced the running effect since then. Undoing to anything
          // later would restore a value the device never took.
          EXPECT_EQ(failed->second, before);

          int asked = 0, shown = 0;
          // The first question gets this round's answer and any further one gets no, so repeated
          // failures cannot keep the recovery asking. `shown` counts how often the page is told to
          // show the restored values.
          lighting::RecoverLightWrite(
              *rig.lit, failed->first, failed->second, [&] { return ++asked == 1 && again; },
              [&](LitDevice&) { ++shown; });
          if (row.unplugs() || row.fault.kind == SimFault::Kind::write_failure) {
            EXPECT_EQ(asked, 0) << "nothing follows a write that could not be made";
            if (row.unplugs()) {
              EXPECT_EQ(test::frames_attempted(rig.sim, rig.locator), static_cast<size_t>(frame));
            }
            // The checks below need a device that accepts the second write, so these rows end
            // here.
            continue;
          }
          EXPECT_EQ(asked, 1) << "the second write succeeds";
          // The second write carries either the drag's final record, with brightness 3, or the one
          // from before it. The device's record, the file, the running effect and the block must
          // then all agree on it.
          const LightInfoRecord now = again ? r : before;
          EXPECT_EQ(shown, again ? 0 : 1);
          EXPECT_EQ(rig.lit->GetLightParams(), now);
          EXPECT_EQ(rig.light_info()["Light"].asInt(), now.brightness) << "the profile file";
          EXPECT_EQ(rig.lit->lighting().record(), now) << "the running effect";
          EXPECT_EQ(rig.config()[2], now.brightness) << "the device";
        }
      }
    }
  }
}

TEST(LightChange, ProfilesWithValuesOutOfRangeAreClampedBeforeTheyReachTheDevice) {
  struct Case {
    size_t kind_row;
    int select_item, light, speed;
    uint8_t mode_byte, brightness_byte, speed_byte;
  };
  // The shipped lists: the keyboard has 31 modes, the mouse 10 (position 0 is
  // value 0), the pad 9.
  const Case cases[] = {
      {kKeyboardKind, 40, 9, 7, 0, 5, 0},
      {kMouseKind, 12, 9, 9, 0, 4, 1},
      {kMousePadKind, 9, 6, 300, 0, 4, 1},
  };
  // Following the keyboard row: mode 40 is not among 0 to 30 and becomes 0, brightness 9 becomes
  // 5, and speed 7 becomes 5, which the block stores as 5 - 5 = 0. For the mouse and the pad speed
  // stops at 4, stored as 1.
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind_row));
    Attached rig(c.kind_row);
    // Starts from the saved record, so the keys that are not overwritten keep the values the
    // device wrote itself.
    Json::Value info = rig.light_info();
    info["SelectItem"] = c.select_item;
    info["Light"] = c.light;
    info["Speed"] = c.speed;
    info["Fx"] = 7;
    info["MultiColor"] = 3;
    rig.rewrite_light_info(info);
    rig.lit->LoadProfile();
    // The record is checked before WriteConfig(), which shows that loading does the clamping and
    // the write only passes on values already in range.
    const LightInfoRecord r = rig.lit->GetLightParams();
    EXPECT_EQ(r.mode, 0);
    EXPECT_LE(r.brightness, c.kind_row == kKeyboardKind ? 5 : 4);
    EXPECT_EQ(r.direction, 1);
    EXPECT_EQ(r.multicolor, 1);
    EXPECT_EQ(rig.lit->WriteConfig(), result::kSuccess);
    const std::vector<uint8_t> block = rig.config();
    EXPECT_EQ(block[1], c.mode_byte);
    EXPECT_EQ(block[2], c.brightness_byte);
    EXPECT_EQ(block[3], c.speed_byte);
  }
}

TEST(KeyLedMap, Key108IsOnLed85ForBothPerKeyFramesAndTheKeyMapStays) {
  Attached rig(kKeyboardKind);
  const std::vector<uint8_t>& keys = rig.lit->key_map();
  ASSERT_GT(keys.size(), lighting::kRemappedLedKey);
  EXPECT_EQ(rig.lit->led_map()[lighting::kRemappedLedKey], lighting::kRemappedLed);
  // Apart from the one remapped key the two maps must be equal, so a change to the LED map cannot
  // quietly move other keys.
  for (size_t i = 0; i < keys.size(); ++i)
    if (i != lighting::kRemappedLedKey) {
      EXPECT_EQ(rig.lit->led_map()[i], keys[i]) << i;
    }

  // One encoder: key 108's colour lands at LED 85 in the streamed frame and in
  // the custom colours; LED 0 belongs to key 0 only.
  std::vector<lighting::KeyColour> colours(126);
  colours[lighting::kRemappedLedKey] = {10, 20, 30, 255};
  colours[0] = {1, 2, 3, 255};
  colours[5] = {9, 9, 9, 255};
  // Keys start without an LED, so only the entries set below and the patched key can put a colour
  // into the frames.
  std::vector<uint8_t> map(126, lighting::kNoLed);
  map[0] = 0;
  map[5] = 0;  // a key the map did not place
  // Has to run before the frames are built: until then key 108 has no LED in this map and its
  // colour would go nowhere.
  lighting::patch_keyboard_led_map(map);
  const std::vector<uint8_t> plain = lighting::build_colour_frame(colours, map, 104);
  const std::vector<uint8_t> streamed = lighting::build_led_frame(colours, map, 104);
  // Each LED takes three bytes, red first, so LED 85 begins at byte 255 and its blue is byte 257.
  EXPECT_EQ(plain[3 * 85], 10);
  EXPECT_EQ(plain[3 * 85 + 2], 30);
  // 30 * 255 is 7650, and shifting by 8 gives 29, so even a full level of 255 loses a little.
  EXPECT_EQ(streamed[3 * 85 + 2], (30 * 255) >> 8) << "the stream scales by the level";
  EXPECT_EQ(plain[0], 1) << "key 0 keeps LED 0, key 5 does not overwrite it";
  EXPECT_EQ(streamed[0], 0) << "1 scaled by 255/256";
  EXPECT_EQ(plain[1], 2);
}

}  // namespace
}  // namespace corvane
