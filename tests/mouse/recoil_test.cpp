// Recoil tables: the bullet groups in a gun file, the editor's files and
// the upload of the four guns as one image.
#include <gtest/gtest.h>

#include <fstream>

#include "device/discovery_rig.h"
#include "device/result_codes.h"
#include "device/sim_rig.h"
#include "mouse/recoil_editor.h"
#include "mouse/recoil_upload.h"
#include "platform/paths.h"
#include "profile/json_file.h"
#include "sim_fault_table.h"

namespace corvane {
namespace {

// Bullet b owns events 6b to 6b+5: a down/up pair, then the X pair, then the Y pair. The test
// writes one bullet into an empty file, checks each place by index, then reads it back.
TEST(RecoilTable, BulletGroupsAreSixEventsAtSixB) {
  Json::Value file;
  file["Name"] = "kept";
  WriteBullet(file, 2, {.left = true, .x = 300, .up = false, .y = 7, .delay = 95});
  const Json::Value& events = file["Events"];
  ASSERT_EQ(events.size(), 18u) << "bullet 2 is events 12 .. 17";
  // Writing bullet 2 first makes the array grow over bullets 0 and 1, which stay null until
  // something writes them.
  for (Json::ArrayIndex i = 0; i < 12; ++i) EXPECT_TRUE(events[i].isNull()) << i;
  EXPECT_EQ(events[12]["Action"].asString(), "down");
  EXPECT_EQ(events[12]["Delay"].asInt(), 10);
  EXPECT_EQ(events[13]["Action"].asString(), "up");
  EXPECT_EQ(events[14]["Action"].asString(), "down") << "left: X events are \"down\"";
  // The two flags run opposite ways: left = true gives "down" on X, while up = false gives "down"
  // on Y.
  EXPECT_EQ(events[16]["Action"].asString(), "down");
  EXPECT_EQ(events[14]["Button"].asInt(), 300);
  EXPECT_EQ(events[14]["Type"].asInt(), 4);
  EXPECT_EQ(events[15]["Action"].asString(), "up");
  EXPECT_EQ(events[15]["Delay"].asInt(), 95);
  EXPECT_TRUE(events[15]["Delay"].isInt()) << "delays are integers in recoil files";
  EXPECT_EQ(events[17]["Type"].asInt(), 5);
  EXPECT_EQ(file["Name"].asString(), "kept");
  EXPECT_EQ(ReadBullet(file, 2), (RecoilBullet{true, 300, false, 7, 95}));

  // The limits are applied on writing: -5 and -40 become 0, and 1 << 20 (1048576) becomes
  // kMaxRecoilValue.
  WriteBullet(file, 0, {.x = -5, .y = 1 << 20, .delay = -40});
  EXPECT_EQ(ReadBullet(file, 0), (RecoilBullet{false, 0, false, kMaxRecoilValue, 0})) << "clamped, never negative";
  // Events of the wrong type must give a default bullet. JsonCpp throws when a number or a string
  // is indexed by name, so the types have to be checked first.
  EXPECT_EQ(ReadBullet(JsonFile::Parse("{\"Events\": [1, \"x\", {\"Action\": 5}]}"), 0), RecoilBullet{});
  EXPECT_EQ(ReadBullet(file, 30), RecoilBullet{}) << "there are 30 bullets";
}

// Members are built in declaration order: the scratch home stands before any path is asked for,
// and folder before the editor that takes it. The home also goes last.
struct Editor {
  test::ScratchHome home;
  std::filesystem::path folder = paths::device_folder("mouse");
  RecoilEditor editor{folder, paths::default_data_folder()};
};

TEST(RecoilEditor, CreationRepairsBrokenGunsAndSelectionStaysInRange) {
  Editor e;
  { std::ofstream(e.folder / "ShootData_2.Shoot") << "{ broken"; }
  // The broken file must be there before Create(), which has to leave each gun with a full table:
  // 30 bullets × 6 events = 180.
  e.editor.Create();
  for (int g = 0; g < kRecoilGuns; ++g)
    EXPECT_EQ(JsonFile::Read(e.editor.GunFile(g))["Events"].size(), 180u) << "gun " << g;
  e.editor.SelectBullet(29);
  e.editor.NextBullet();
  EXPECT_EQ(e.editor.bullet(), 29);
  e.editor.SelectBullet(0);
  e.editor.PreviousBullet();
  EXPECT_EQ(e.editor.bullet(), 0);
  // Gun numbers are clamped to 0 .. 3 and do not wrap, so 9 gives 3 and -1 gives 0.
  e.editor.SelectGun(9);
  EXPECT_EQ(e.editor.gun(), 3);
  e.editor.SelectGun(-1);
  EXPECT_EQ(e.editor.gun(), 0);
}

TEST(RecoilEditor, SaveImportExportReset) {
  Editor e;
  e.editor.Create();
  e.editor.SelectGun(1);
  e.editor.SelectBullet(4);
  ASSERT_TRUE(e.editor.SaveBullet({true, 12, true, 3, 80}));
  EXPECT_EQ(e.editor.Shown(), (RecoilBullet{true, 12, true, 3, 80}));
  // Saving bullet 4 replaces events 24 .. 29 in place, so the count stays 180.
  EXPECT_EQ(JsonFile::Read(e.editor.GunFile(1))["Events"].size(), 180u);

  const std::filesystem::path exported = e.home.path / "gun.shoot";
  ASSERT_TRUE(e.editor.ExportGun(exported));
  // Changing the gun keeps bullet 4 selected. The import check below relies on it, as the exported
  // values sit in bullet 4.
  e.editor.SelectGun(3);
  const RecoilBullet shown_before = e.editor.Shown();
  ASSERT_NE(shown_before, (RecoilBullet{true, 12, true, 3, 80})) << "an import of the exported gun would show";
  const Json::Value gun_before = JsonFile::Read(e.editor.GunFile(3));
  { std::ofstream(e.home.path / "junk.shoot") << "[1, 2]"; }
  // junk.shoot is valid JSON but an array, so parsing alone is not enough to accept an import.
  EXPECT_FALSE(e.editor.ImportGun(e.home.path / "junk.shoot"));
  EXPECT_FALSE(e.editor.ImportGun(e.home.path / "missing.shoot"));
  EXPECT_EQ(e.editor.Shown(), shown_before) << "refused imports change nothing";
  EXPECT_EQ(JsonFile::Read(e.editor.GunFile(3)), gun_before);
  ASSERT_TRUE(e.editor.ImportGun(exported));
  EXPECT_EQ(e.editor.Shown(), (RecoilBullet{true, 12, true, 3, 80}));

  e.editor.SelectGun(1);
  ASSERT_TRUE(e.editor.ResetGun());
  // Another gun is selected on purpose: Bullet(1, 4) names its gun and must not depend on the
  // selection.
  e.editor.SelectGun(0);
  EXPECT_EQ(e.editor.Bullet(1, 4), ReadBullet(JsonFile::Read(paths::default_data_folder() / "ShootData_1.Shoot"), 4));
  EXPECT_NE(e.editor.Bullet(1, 4), (RecoilBullet{true, 12, true, 3, 80}));

  // A file removed later reads as empty; a save writes only what it sets.
  std::filesystem::remove(e.editor.GunFile(0));
  e.editor.SelectBullet(1);
  EXPECT_EQ(e.editor.Shown(), RecoilBullet{});
  ASSERT_TRUE(e.editor.SaveBullet({false, 1, false, 2, 3}));
  // Bullet 1 ends at event 11, so the new file has 12 events, with bullet 0's six as null padding.
  EXPECT_EQ(JsonFile::Read(e.editor.GunFile(0))["Events"].size(), 12u);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(RecoilUpload, TheWorkedExampleGoesOutIn56ByteChunks) {
  Editor e;
  e.editor.Create();
  ASSERT_TRUE(e.editor.SetBullet(0, 0, {.left = true, .x = 300, .up = true, .y = 2, .delay = 90}));
  const auto guns = ReadRecoilGuns(e.folder);
  ASSERT_EQ(guns.size(), 4u);
  for (const auto& g : guns) EXPECT_EQ(g.size(), 180u);
  const std::vector<uint8_t> image = BuildRecoilImage(guns);
  ASSERT_EQ(image.size(), 2920u) << "16 + 8 + 4 × (4 + 4 × 180)";
  // This comes to 36, so the value byte is 39. 300 is 0x12C, and its low byte 0x2C is 44.
  const size_t x_event = 16 + 8 + 4 + 2 * 4;  // gun 0's block, event 2
  EXPECT_EQ(image[x_event + 3], 44) << "an X of 300 goes out as its low 8 bits";

  test::SimRig rig(sim_mouse_spec());
  ASSERT_EQ(UploadRecoil(rig.link, guns), result::kSuccess);
  const std::vector<uint8_t> memory = rig.sim.region(rig.device, SimRegion::recoil);
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 2920), image);
  size_t chunks = 0;
  for (const SimReport& f : rig.frames())
    if (f[3] == 0x17) {
      // Chunks must follow each other without gap or overlap: offsets 0, 56, 112 and so on up to
      // 2912, where the last 8 bytes go.
      EXPECT_EQ(test::SimRig::offset16(f), 56 * chunks);
      ++chunks;
    }
  // Rounded up: 2920 / 56 is a little over 52, so 53 chunks.
  EXPECT_EQ(chunks, (2920u + 55) / 56);
}

// A gun file that parses but is no object with an "Events" array (a user's
// edit, a file of another program) is an empty gun: the upload reads the
// other guns as before and never throws.
TEST(RecoilUpload, AGunFileThatIsNoObjectIsAnEmptyGun) {
  Editor e;
  e.editor.Create();
  // The texts all parse. They cover a root that is no object, and an "Events" that is a number or
  // an object instead of an array.
  for (const char* text : {"[1]", "5", "\"Events\"", "{\"Events\": 3}", "{\"Events\": {\"0\": 1}}"}) {
    { std::ofstream(e.editor.GunFile(1)) << text; }
    const auto guns = ReadRecoilGuns(e.folder);
    // The bad gun keeps its place as an empty entry. Dropping it would move guns 2 and 3 down by
    // one.
    ASSERT_EQ(guns.size(), 4u) << text;
    EXPECT_TRUE(guns[1].empty()) << text;
    EXPECT_EQ(guns[0].size(), 180u) << text;
    EXPECT_EQ(guns[3].size(), 180u) << text;
  }
}

TEST(RecoilUpload, TooLargeOrAsleepSendsNothingAndFaultsAreNeverSuccess) {
  std::vector<std::vector<MacroEvent>> huge(4);
  // At 4 bytes an event this image would be 240040 bytes. The size has to be checked before the
  // first frame goes out.
  huge[0].resize(60000);
  test::SimRig cable(sim_mouse_spec());
  EXPECT_EQ(UploadRecoil(cable.link, huge), kRecoilImageTooLarge);
  EXPECT_TRUE(cable.frames().empty());

  const std::vector<std::vector<MacroEvent>> small(4, std::vector<MacroEvent>(20));
  test::SimRig receiver(sim_mouse_spec(), SimLinkKind::receiver);
  receiver.sim.set_asleep(receiver.device, true);
  EXPECT_EQ(UploadRecoil(receiver.link, small), result::kNoReply);
  ASSERT_EQ(receiver.frames().size(), 1u);
  // The one frame sent is not 0x01, so no session was opened that would need an end command.
  EXPECT_EQ(receiver.frames()[0][3], 0xAA);

  // 0x03 (1 frame), 0x01, 0x17 × 7 (16 + 8 + 4 × 84 = 360 bytes), 0x02 on the cable.
  size_t frames = 0;
  std::vector<uint8_t> uploaded;
  {
    test::SimRig clean(sim_mouse_spec());
    ASSERT_EQ(UploadRecoil(clean.link, small), result::kSuccess);
    frames = clean.frames().size();
    ASSERT_EQ(frames, 10u);
    uploaded = clean.sim.region(clean.device, SimRegion::recoil);
  }
  // Faults are placed by frame number, counted from 1, so each step of the upload fails once in
  // each way the table lists.
  for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
    for (const test::FaultRow& row : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(row, frame));
      test::SimRig rig(sim_mouse_spec());
      const std::vector<uint8_t> before = rig.sim.region(rig.device, SimRegion::recoil);
      rig.sim.add_fault(rig.locator, row.fault);
      const int r = UploadRecoil(rig.link, small);
      // This checks both directions: a fault the upload must survive may not be reported as an
      // error, and a fatal one may not be reported as success.
      EXPECT_EQ(r == result::kSuccess, !row.fails);
      if (r == result::kSuccess) {
        EXPECT_EQ(rig.sim.region(rig.device, SimRegion::recoil), uploaded);
      }
      // The chunks the mouse took hold the new image, the rest what was there.
      EXPECT_TRUE(test::new_then_old(rig.sim.region(rig.device, SimRegion::recoil), before, uploaded));
      if (row.unplugs()) {
        EXPECT_EQ(test::frames_attempted(rig.sim, rig.locator), static_cast<size_t>(frame))
            << "nothing is sent after an unplug";
      }
      // The session is closed whatever failed in it, unless the mouse is gone.
      const std::vector<SimReport> sent = rig.frames();
      if (row.unplugs() || row.fault.kind == SimFault::Kind::write_failure) {
        // The faulted frame itself is not among those written and nothing follows it. A fault at
        // frame 5 leaves 0x03, 0x01 and two 0x17.
        EXPECT_EQ(sent.size(), static_cast<size_t>(frame - 1));
      } else if (frame > 1) {
        ASSERT_FALSE(sent.empty());
        // Frame 1 is left out because 0x01 is only frame 2: a failure before it has no session to
        // close.
        EXPECT_EQ(sent.back()[3], 0x02) << "the end command closes what 0x01 opened";
      }
    }
  }
}

}  // namespace
}  // namespace corvane
