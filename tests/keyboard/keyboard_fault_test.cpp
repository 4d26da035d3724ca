// Every fault of the shared table at every frame of the state
// read, a settings write, a key-table write and a profile select: no success
// is reported for a failure, nothing read in a failed read is ever written to
// the keyboard, the profile tells what the keyboard holds (or is unchanged),
// and a keyboard that is gone is sent nothing more.
#include <gtest/gtest.h>

#include <json/value.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/discovery_rig.h"
#include "keyboard/key_positions.h"
#include "keyboard/keyboard_device.h"
#include "profile/json_file.h"
#include "profile/profile_messages.h"
#include "profile/profile_sequences.h"
#include "sim/sim_devices.h"
#include "sim_fault_table.h"

#include "keyboard/test_key_positions.h"

namespace corvane {
namespace {

constexpr int kKeyboardKeyShake = 9;  // what the keyboard holds before attach

struct FaultRig : test::DiscoveryRig {
  FaultRig() {
    device = sim.add_device(sim_keyboard_spec());
    locator = sim.plug(device, SimLinkKind::cable);
    // The keyboard's own settings differ from the shipped profile's.
    sim.with_firmware(device, [](SimFirmware& fw) {
      auto config = fw.region(SimRegion::config);
      config[1] = 7;
      config[3] = 1;
      config[19] = 1;
      config[22] = 3;  // the polling rate is not read back; the profile's is 3
      config[45] = kKeyboardKeyShake;
    });
    keyboard_before = config();
    table_before = sim.region(device, SimRegion::key_table);
  }
  // Discovery attaches the keyboard; its entry's timer runs the state read.
  CTarnKeyboardDevice& attach() {
    pass();
    advance(500);
    auto& kb = dynamic_cast<CTarnKeyboardDevice&>(*keyboard().device);
    kb.set_clock([] { return LocalTime{2009, 12, 31, 23, 59, 58, 4}; });
    return kb;
  }
  std::vector<uint8_t> config() const {
    const std::vector<uint8_t> memory = sim.region(device, SimRegion::config);
    return {memory.begin(), memory.begin() + kKeyboardSettingsBlockSize};
  }
  // The block without the bytes every write sets anew (clock, marker).
  std::vector<uint8_t> settings() const { return test::without_keyboard_clock(config()); }
  // Frames the keyboard was sent, including those a gone keyboard never got.
  size_t attempts() const {
    size_t n = 0;
    for (const SimTraffic& t : sim.traffic())
      if (t.direction == SimTraffic::Direction::write && t.collection == kSimCommandCollection) ++n;
    return n;
  }
  size_t count_frames(const std::function<void()>& operation) {
    sim.clear_traffic();
    operation();
    return attempts();
  }
  void arm(const SimFault& fault) {
    sim.clear_traffic();
    sim.add_fault(locator, fault);
  }
  void heal() { sim.clear_faults(locator); }
  // The keyboard's key table differs from `before` only in position A's key.
  ::testing::AssertionResult only_key_a_changed(const std::vector<uint8_t>& before) const {
    const std::vector<uint8_t> table = sim.region(device, SimRegion::key_table);
    size_t key_a = before.size();
    const KeyCode wanted = kKeyboardDefaults[kPositionA];
    for (size_t k = 0; 3 * k + 2 < before.size(); ++k)
      if (KeyCode{before[3 * k], before[3 * k + 1], before[3 * k + 2]} == wanted) key_a = k;
    for (size_t i = 0; i < table.size(); ++i)
      if (i / 3 != key_a && table[i] != before[i])
        return ::testing::AssertionFailure() << "byte " << i << " of the key table became " << int(table[i]);
    return ::testing::AssertionSuccess();
  }
  static Json::Value profile_file(CTarnKeyboardDevice& kb) { return JsonFile::Read(kb.profile().ProfilePath()); }

  SimDeviceId device = kNoSimDevice;
  std::string locator;
  std::vector<uint8_t> keyboard_before;
  std::vector<uint8_t> table_before;
};

TEST(KeyboardFaults, StateRead) {
  size_t frames = 0;
  {
    FaultRig clean;
    frames = clean.count_frames([&] { clean.attach(); });
    ASSERT_GT(frames, 10u) << "0x01 0x03 0x07.. 0x1B.. 0x02 0x05 0x05 0x01 0x06 0x02";
  }
  for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
    for (const test::FaultRow& c : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(c, frame));
      FaultRig rig;
      rig.arm(c.fault);
      CTarnKeyboardDevice& kb = rig.attach();
      // The state read takes a frame it could not write as a keyboard that is gone.
      if (c.unplugs() || c.fault.kind == SimFault::Kind::write_failure) {
        EXPECT_EQ(rig.attempts(), static_cast<size_t>(frame)) << "nothing is sent to a keyboard that is gone";
        continue;
      }
      EXPECT_EQ(rig.settings(), test::without_keyboard_clock(rig.keyboard_before)) << "the keyboard's settings are written back as read, or not at all";
      const int stored = FaultRig::profile_file(kb)["Device"][0]["SystemStages"]["KeyShake"].asInt();
      if (!c.fails) {
        EXPECT_EQ(stored, kKeyboardKeyShake);
      }

      // The next key assignment writes only what the user changed, or nothing.
      rig.heal();
      ASSERT_EQ(kb.StoreKeyCode(kPositionA, {0x20, 0x02, 0x05}), 1);
      const KeyApplyOutcome applied = kb.ApplyKeyAssignment();
      EXPECT_TRUE(rig.only_key_a_changed(rig.table_before));
      if (!c.fails) {
        EXPECT_TRUE(applied.table_written);
      }
      if (!applied.table_written) {
        EXPECT_EQ(rig.sim.region(rig.device, SimRegion::key_table), rig.table_before) << "a refused write sends nothing";
      }
    }
  }
}

TEST(KeyboardFaults, SettingsWrite) {
  size_t frames = 0;
  {
    FaultRig clean;
    CTarnKeyboardDevice& kb = clean.attach();
    frames = clean.count_frames([&] { kb.ApplySystemControl("key_shake_slider", {false, 40, ""}); });
    ASSERT_EQ(frames, 3u) << "0x01 0x06 0x02";
  }
  for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
    for (const test::FaultRow& c : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(c, frame));
      FaultRig rig;
      CTarnKeyboardDevice& kb = rig.attach();
      rig.arm(c.fault);
      const std::optional<SystemChange> change = kb.ApplySystemControl("key_shake_slider", {false, 40, ""});
      ASSERT_TRUE(change);
      EXPECT_EQ(change->written == 1, !c.fails);
      const int stored = FaultRig::profile_file(kb)["Device"][0]["SystemStages"]["KeyShake"].asInt();
      const int held = rig.config()[45];
      EXPECT_TRUE(stored == held || stored == kKeyboardKeyShake)
          << "profile " << stored << ", keyboard " << held;
      EXPECT_EQ(kb.system_stages().key_shake(), stored) << "the page shows what the profile holds";
      if (c.unplugs()) {
        EXPECT_EQ(rig.attempts(), static_cast<size_t>(frame));
      }
    }
  }
}

TEST(KeyboardFaults, KeyTableWrite) {
  size_t frames = 0;
  {
    FaultRig clean;
    CTarnKeyboardDevice& kb = clean.attach();
    ASSERT_EQ(kb.StoreKeyCode(kPositionA, {0x20, 0x02, 0x05}), 1);
    frames = clean.count_frames([&] { kb.ApplyKeyAssignment(); });
    ASSERT_GT(frames, 5u) << "0x03 0x01 0x09.. 0x02";
  }
  for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
    for (const test::FaultRow& c : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(c, frame));
      FaultRig rig;
      CTarnKeyboardDevice& kb = rig.attach();
      ASSERT_EQ(kb.StoreKeyCode(kPositionA, {0x20, 0x02, 0x05}), 1);
      rig.arm(c.fault);
      const KeyApplyOutcome applied = kb.ApplyKeyAssignment();
      EXPECT_EQ(applied.table_written, !c.fails);
      EXPECT_EQ(applied.table_result == 1, !c.fails);
      EXPECT_TRUE(rig.only_key_a_changed(rig.table_before));
      const int stored = FaultRig::profile_file(kb)["Device"][0]["KeyList"][kPositionA]["Assignment"].asInt();
      EXPECT_EQ(stored, c.fails ? 0x200004 : 0x200205) << "the file keeps its keys until the keyboard took them";
      if (c.unplugs()) {
        EXPECT_EQ(rig.attempts(), static_cast<size_t>(frame));
      }
    }
  }
}

TEST(KeyboardFaults, ProfileSelect) {
  // Profile 2 differs from what the keyboard holds in its debounce and key A.
  const auto prepare = [](FaultRig& rig, CTarnKeyboardDevice& kb) {
    ProfileList& list = *rig.keyboard().profiles;
    EXPECT_TRUE(list.New().ok());
    const std::filesystem::path path = *list.PathOf(1);
    Json::Value doc = JsonFile::Read(path);
    doc["Device"][0]["SystemStages"]["KeyShake"] = 20;
    doc["Device"][0]["KeyList"][kPositionA]["Assignment"] = 0x200205;
    EXPECT_TRUE(JsonFile::Write(doc, path));
    (void)kb;
    return path;
  };
  size_t frames = 0;
  {
    FaultRig clean;
    CTarnKeyboardDevice& kb = clean.attach();
    prepare(clean, kb);
    frames = clean.count_frames([&] { RunProfileSelection(*clean.keyboard().profiles, 1, kb); });
    ASSERT_GT(frames, 8u) << "0x01 0x06 0x02 0x03 0x01 0x09.. 0x02";
  }
  for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
    for (const test::FaultRow& c : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(c, frame));
      FaultRig rig;
      CTarnKeyboardDevice& kb = rig.attach();
      const std::filesystem::path path = prepare(rig, kb);
      const Json::Value before = JsonFile::Read(path);
      rig.arm(c.fault);
      const SequenceOutcome out = RunProfileSelection(*rig.keyboard().profiles, 1, kb);
      ASSERT_TRUE(out.list.ok());
      EXPECT_EQ(out.device_result == 1, !c.fails);
      const bool told = std::any_of(out.messages.begin(), out.messages.end(), [](const ProfileMessage& m) {
        return m.key == profile_text::kDeviceWriteFailed;
      });
      EXPECT_EQ(told, c.fails) << "the user hears that the keyboard did not take the profile";
      EXPECT_EQ(JsonFile::Read(path), before) << "selecting changes no profile";
      if (!c.fails) {
        EXPECT_EQ(rig.config()[45], 20);
        EXPECT_TRUE(rig.only_key_a_changed(rig.table_before));
      }
      if (c.unplugs()) {
        EXPECT_EQ(rig.attempts(), static_cast<size_t>(frame));
      }
    }
  }
}

}  // namespace
}  // namespace corvane
