/*
 * Tests how profile objects load, repair, read, change and save the settings block, which is the
 * first element of "Device" in a profile file. Tests of files go through Fixture, which provides a
 * template and paths, while tests of readers and writers put JSON text straight into the object
 * with SetBlockText. Readers must cope with absent or wrongly typed values, and some of them also
 * create missing elements in the block, so several tests look at the block after a read. Most
 * checks cover the general profile class, followed by its keyboard, mouse and headset variants.
 */
#include <gtest/gtest.h>

#include <functional>

#include "profile/hs6533_profiledata.h"
#include "profile/json_access.h"
#include "profile/keyboard_profiledata.h"
#include "profile/mouse_profiledata.h"
#include "profile/plain_name.h"
#include "scratch_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::ScratchFolder;
using testing::WriteText;

// A profile object whose block is the given JSON text.
template <typename Profile = CBasicProfiledata>
void SetBlockText(Profile& profile, std::string_view block) {
  // Replaces the whole block in memory without touching a file, so whatever the text leaves out is
  // absent for the readers.
  profile.SetBlock(JsonFile::Parse(block));
}

constexpr std::string_view kTemplate = R"({
  "Device": [ { "LightInfo": { "SelectItem": 3, "Light": 5 },
                "KeyList": [ { "Assignment": 2097193, "DefaultAssignment": 2097193 } ] } ],
  "profilename": "", "profileUUID": "" })";

// Only the template is written here; the profile file does not exist until a test creates it. Its
// file name matches the identifier that the repair cases store as profileUUID.
struct Fixture {
  ScratchFolder scratch;
  fs::path folder = scratch.Folder("keyboard");
  fs::path default_path = scratch.Folder("DefaultData") / "keyboard.Json";
  fs::path profile_path = folder / "2024_01_02_03_04_05_006.Json";
  Fixture() { WriteText(default_path, kTemplate); }
  template <typename Profile>
  void Prepare(Profile& p) {
    // Both paths are needed: the template is the source for repairs and defaults, and the profile
    // path is where Save writes.
    p.SetDefaultProfilePath(default_path);
    p.SetProfilePath(profile_path);
  }
};

// ---- Load and repair ------------------------------------------------------

struct RepairCase {
  const char* name;
  const char* file;
};

class LoadRepairTest : public ::testing::TestWithParam<RepairCase> {};

// The returned block, the saved file and the names are checked together. The settings must come
// from the template, while both names come from the damaged file, as the template's own are empty.
TEST_P(LoadRepairTest, ProfileWithoutUsableBlockIsRepairedFromTheTemplateKeepingItsNames) {
  Fixture f;
  WriteText(f.profile_path, GetParam().file);
  CBasicProfiledata profile;
  f.Prepare(profile);
  const Json::Value block = profile.Load(f.profile_path);
  EXPECT_EQ(json::int_or(block["LightInfo"], "SelectItem"), 3);
  const Json::Value saved = JsonFile::Read(f.profile_path);
  EXPECT_EQ(ProfileBlockOf(saved), block);
  EXPECT_EQ(json::string_or(saved, "profilename"), "Mine");
  EXPECT_EQ(json::string_or(saved, "profileUUID"), "2024_01_02_03_04_05_006");
}

// Four ways of having no usable block: an empty array, no key, a value that is no array, and an
// array whose first element is no object. In all of them the root still parses, so the names can
// be saved.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadRepairTest,
    ::testing::Values(
        RepairCase{"empty_device", R"({"Device": [], "profilename": "Mine", "profileUUID": "2024_01_02_03_04_05_006"})"},
        RepairCase{"no_device", R"({"profilename": "Mine", "profileUUID": "2024_01_02_03_04_05_006"})"},
        RepairCase{"device_not_array",
                   R"({"Device": "oops", "profilename": "Mine", "profileUUID": "2024_01_02_03_04_05_006"})"},
        RepairCase{"block_not_object",
                   R"({"Device": [7], "profilename": "Mine", "profileUUID": "2024_01_02_03_04_05_006"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadRepair, UnparsableProfileIsKeptAsBrokenBeforeRepair) {
  Fixture f;
  WriteText(f.profile_path, "{\"Device\": [ {\"LightInfo\": ");
  CBasicProfiledata profile;
  f.Prepare(profile);
  profile.Load(f.profile_path);
  // The operator += adds the text to the file name itself, giving "….Json.broken"; the operator /
  // would have made it a file inside a folder.
  fs::path kept = f.profile_path;
  kept += ".broken";
  EXPECT_EQ(ReadText(kept), "{\"Device\": [ {\"LightInfo\": ");
  EXPECT_FALSE(ProfileBlockOf(JsonFile::Read(f.profile_path)).isNull());
}

TEST(LoadRepair, WithoutTemplateNothingIsWritten) {
  Fixture f;
  fs::remove(f.default_path);
  const std::string text = R"({"Device": [], "profilename": "Mine"})";
  WriteText(f.profile_path, text);
  CBasicProfiledata profile;
  f.Prepare(profile);
  // Without a template there is nothing to repair from, so Load returns null and leaves the file
  // as it is.
  EXPECT_TRUE(profile.Load(f.profile_path).isNull());
  EXPECT_EQ(ReadText(f.profile_path), text);
  // Saving an unloaded profile must not wipe the file either.
  EXPECT_FALSE(profile.Save());
  EXPECT_EQ(ReadText(f.profile_path), text);
}

TEST(LoadRepair, LoadingTheTemplateItselfNeverWritesIt) {
  Fixture f;
  WriteText(f.default_path, R"({"Device": []})");
  CBasicProfiledata profile;
  f.Prepare(profile);
  // The template here has no block, which would normally start a repair. As it is the source of
  // repairs itself, it must stay exactly as it was.
  profile.Load(f.default_path);
  EXPECT_EQ(ReadText(f.default_path), R"({"Device": []})");
}

// Save may replace only the first element of "Device". The second element and the names belong to
// others and have to survive.
TEST(Save, KeepsTheOtherRootKeysAndBlocks) {
  Fixture f;
  WriteText(f.profile_path,
            R"({"Device": [{"LightInfo": {"Light": 1}}, {"Other": 1}], "profilename": "Mine", "profileUUID": "u"})");
  CBasicProfiledata profile;
  f.Prepare(profile);
  profile.Load(f.profile_path);
  // Reads the record, changes one field and writes it back, so the other light settings keep their
  // values.
  LightInfoRecord light = profile.ReadLightInfo();
  light.brightness = 4;
  profile.WriteLightInfo(light);
  ASSERT_TRUE(profile.Save());
  const Json::Value saved = JsonFile::Read(f.profile_path);
  EXPECT_EQ(saved["Device"][0]["LightInfo"]["Light"].asInt(), 4);
  EXPECT_EQ(saved["Device"][1]["Other"].asInt(), 1);
  EXPECT_EQ(saved["profilename"].asString(), "Mine");
}

// A saved setting does not parse the profile file again while the file is the
// version this object last read or wrote; any other writer's change is seen
// and kept.
struct OutsideChangeCase {
  const char* name;
  std::function<void(const fs::path&)> change;  // what another writer does between two saves
  const char* name_after;                        // "profilename" after our second save
  bool file_rewritten;                           // whether our second save wrote the file
};

class SaveAfterOutsideChange : public ::testing::TestWithParam<OutsideChangeCase> {};

// The first save makes the object know the file, then another writer acts, and the second save
// offers the same block again. That save must keep the other writer's root keys and still leave
// Light at 4.
TEST_P(SaveAfterOutsideChange, SeesEveryOtherWriterAndWritesOnlyWhatChanged) {
  Fixture f;
  WriteText(f.profile_path, R"({"Device": [{"LightInfo": {"Light": 1}}], "profilename": "Mine", "profileUUID": "u"})");
  CBasicProfiledata profile;
  f.Prepare(profile);
  profile.Load(f.profile_path);
  LightInfoRecord light = profile.ReadLightInfo();
  light.brightness = 4;
  profile.WriteLightInfo(light);
  ASSERT_TRUE(profile.Save());

  GetParam().change(f.profile_path);
  // Taken after the outside change, so a different stamp can only come from the second save.
  const auto before = JsonFile::StampOf(f.profile_path);
  ASSERT_TRUE(profile.Save());  // the same block again
  const Json::Value saved = JsonFile::Read(f.profile_path);
  EXPECT_EQ(saved["Device"][0]["LightInfo"]["Light"].asInt(), 4);
  EXPECT_EQ(saved["profilename"].asString(), GetParam().name_after);
  EXPECT_EQ(JsonFile::StampOf(f.profile_path) != before, GetParam().file_rewritten);
  // A load reads what is on the disk now.
  WriteText(f.profile_path, R"({"Device": [{"LightInfo": {"Light": 2}}], "profilename": "Later"})");
  profile.Load(f.profile_path);
  EXPECT_EQ(profile.ReadLightInfo().brightness, 2);
}

// A renamed profile needs no new write, because its block already matches. The edit in place is
// written again although its Light is 4 as well. With Light at 9 the object's own 4 wins. A
// removed file is created anew, and its name then reads as empty because the object does not
// supply one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAfterOutsideChange,
    ::testing::Values(
        OutsideChangeCase{"Nothing", [](const fs::path&) {}, "Mine", false},
        OutsideChangeCase{"RenamedByAnotherProgram",  // an atomic replacement: a new file
                          [](const fs::path& p) {
                            Json::Value doc = JsonFile::Read(p);
                            doc["profilename"] = "Renamed";
                            // A fatal assertion leaves only this lambda, not the test that called
                            // it, so the test goes on after a failure here.
                            ASSERT_TRUE(JsonFile::Write(doc, p));
                          },
                          "Renamed", false},
        OutsideChangeCase{"EditedInPlace",  // same file, other bytes, block as we left it
                          [](const fs::path& p) {
                            WriteText(p, R"({"Device": [{"LightInfo": {"Light": 4}}], "profilename": "Edited by hand"})");
                          },
                          "Edited by hand", true},
        OutsideChangeCase{"BlockChangedOutside",
                          [](const fs::path& p) {
                            WriteText(p, R"({"Device": [{"LightInfo": {"Light": 9}}], "profilename": "Mine"})");
                          },
                          "Mine", true},
        OutsideChangeCase{"Removed", [](const fs::path& p) { fs::remove(p); }, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadDefaults, RefusedWithoutTemplateAndLeavesTheBlock) {
  Fixture f;
  CBasicProfiledata profile;
  f.Prepare(profile);
  // Brightness 2 differs from the template's 5, which shows whether the defaults were taken. A
  // refused call must keep the 2.
  SetBlockText(profile, R"({"LightInfo": {"Light": 2}})");
  fs::remove(f.default_path);
  EXPECT_FALSE(profile.LoadDefaults());
  EXPECT_EQ(profile.ReadLightInfo().brightness, 2);
  WriteText(f.default_path, kTemplate);
  EXPECT_TRUE(profile.LoadDefaults());
  EXPECT_EQ(profile.ReadLightInfo().brightness, 5);
}

// ---- Readers: absent and wrongly typed values -----------------------------

struct LightInfoCase {
  const char* name;
  const char* block;
  LightInfoRecord expected;
};

// The arguments stand for SelectItem, Light and MultiColor, in that order; fields not named here
// keep the record's defaults.
LightInfoRecord Light(std::uint8_t mode, std::uint8_t brightness, std::uint8_t multicolor) {
  LightInfoRecord r;
  r.mode = mode;
  r.brightness = brightness;
  r.multicolor = multicolor;
  return r;
}

class LightInfoReadTest : public ::testing::TestWithParam<LightInfoCase> {};

TEST_P(LightInfoReadTest, ReadsWhatItCanAndTreatsTheRestAsAbsent) {
  CBasicProfiledata profile;
  SetBlockText(profile, GetParam().block);
  EXPECT_EQ(profile.ReadLightInfo(), GetParam().expected);
}

// Any non-zero MultiColor, or true, reads as 1. Numbers in strings are not converted, so "9" gives
// 0 while the valid Light beside it is still read. 3.0 counts as a whole number and 2.5 does not.
// Values too large for a byte keep their low byte: 258 is 0x102 and reads as 2.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LightInfoReadTest,
    ::testing::Values(
        LightInfoCase{"plain", R"({"LightInfo": {"SelectItem": 9, "Light": 4, "MultiColor": 1}})", Light(9, 4, 1)},
        LightInfoCase{"multicolor_two_is_one", R"({"LightInfo": {"MultiColor": 2}})", Light(0, 0, 1)},
        LightInfoCase{"multicolor_bool", R"({"LightInfo": {"MultiColor": true}})", Light(0, 0, 1)},
        LightInfoCase{"string_number", R"({"LightInfo": {"SelectItem": "9", "Light": 4}})", Light(0, 4, 0)},
        LightInfoCase{"array_and_object", R"({"LightInfo": {"SelectItem": [9], "Light": {"v": 4}}})",
                      Light(0, 0, 0)},
        LightInfoCase{"fraction", R"({"LightInfo": {"SelectItem": 2.5, "Light": 3.0}})", Light(0, 3, 0)},
        LightInfoCase{"low_byte_kept", R"({"LightInfo": {"SelectItem": 258}})", Light(2, 0, 0)},
        LightInfoCase{"block_not_object", R"({"LightInfo": [1, 2, 3]})", Light(0, 0, 0)},
        LightInfoCase{"absent", R"({})", Light(0, 0, 0)},
        LightInfoCase{"null_block", "null", Light(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Each member starts with a type that its writer cannot extend: a number, a string, an object, an
// array and null. JsonCpp reports an error when such a value is indexed the wrong way, so a writer
// has to replace it first.
TEST(Writers, ReplaceMembersOfTheWrongTypeInsteadOfAsserting) {
  CKeyboardProfiledata profile;
  SetBlockText(profile, R"({"LightInfo": 5, "SystemStages": "x", "KeyList": {"a": 1},
                            "CustomLightMode": [1], "AudioLightInfo": null})");
  profile.WriteLightInfo(Light(1, 2, 0));
  profile.WriteSystemStages({});
  profile.WriteKeyList({KeyAssignRecord{}});
  profile.WriteCustomLightColours(0, {Rgba{1, 2, 3, 4}});
  profile.WriteAudioLightInfo({});
  EXPECT_EQ(profile.ReadLightInfo(), Light(1, 2, 0));
  EXPECT_EQ(profile.ReadKeyList().size(), 1u);
  EXPECT_EQ(profile.ReadCustomLightColours(0, 1)[0], (Rgba{1, 2, 3, 4}));
}

TEST(AudioLightInfo, ForegroundIsEditedWhateverTheFileSays) {
  CBasicProfiledata profile;
  SetBlockText(profile, R"({"AudioLightInfo": {"AudioMode": 3, "FgColorR": 200, "ColorTypeFlags": 0,
                                               "7ColorFlags": 5}})");
  const AudioLightInfoRecord r = profile.ReadAudioLightInfo();
  EXPECT_EQ(r.audio_mode, 3);
  EXPECT_EQ(r.fg_red, 200);
  // The file says 5 and 0 for these two flags, and both must read as 1. Without the block, the
  // record keeps its plain defaults instead.
  EXPECT_EQ(r.seven_color, 1);
  EXPECT_EQ(r.color_type, 1);
  SetBlockText(profile, "{}");
  EXPECT_EQ(profile.ReadAudioLightInfo(), AudioLightInfoRecord{});
}

// Elements that are no objects still take a place in the result, so positions match those in the
// file; the present flag tells them apart. A direction of 7 is reduced to 1.
TEST(LightList, NullElementsAreAbsentAndPresentOnesMarked) {
  CBasicProfiledata profile;
  SetBlockText(profile, R"({"LightList": [null, {"LEDREGMode": 2, "LEDDirection": 7, "red": 255}, "x"]})");
  const auto& list = profile.ReadLightList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], LightListEntry{});
  EXPECT_EQ(list[1].mode, 2);
  EXPECT_EQ(list[1].direction, 1);
  EXPECT_EQ(list[1].red, 255);
  EXPECT_EQ(list[1].present, 1);
  EXPECT_EQ(list[2].present, 0);
}

TEST(KeyList, HugeListIsCutAndWritingKeepsTheDefaults) {
  std::string block = R"({"KeyList": [)";
  for (int i = 0; i < 100000; ++i) block += R"({"Assignment": 1048832, "DefaultAssignment": 2097156},)";
  // The loop leaves a comma after the last element; overwriting it with the bracket makes the text
  // valid JSON.
  block.back() = ']';
  block += "}";
  CBasicProfiledata profile;
  SetBlockText(profile, block);
  std::vector<KeyAssignRecord> keys = profile.ReadKeyList();
  ASSERT_EQ(keys.size(), kMaxKeyListEntries);
  EXPECT_EQ(keys[7].index, 7);
  // An assignment is three bytes in one number, highest first: 1048832 is 0x100100 and splits into
  // 10, 01, 00, and 2097156 is 0x200004.
  EXPECT_EQ(keys[7].current, (AssignmentCode{0x10, 0x01, 0x00}));
  EXPECT_EQ(keys[7].fallback, (AssignmentCode{0x20, 0x00, 0x04}));
  keys[7].current = AssignmentCode{0x70, 2, 1};
  profile.WriteKeyList(keys);
  // Packing reverses the split, so {0x70, 2, 1} becomes 0x700201. The default next to it stays as
  // the file had it.
  EXPECT_EQ(profile.Block()["KeyList"][7]["Assignment"].asInt(), 0x700201);
  EXPECT_EQ(profile.Block()["KeyList"][7]["DefaultAssignment"].asInt(), 0x200004);
}

// Two settings share one 32-bit word, the first in the low half. Repeat 65537 is 0x10001, of which
// the low 16 bits leave 1; with RepeatDelay 2 in the high half the word is 0x00020001.
TEST(KeyboardSystemStages, LowSixteenBitsArePacked) {
  CKeyboardProfiledata profile;
  SetBlockText(profile, R"({"SystemStages": {"Repeat": 65537, "RepeatDelay": 2, "Key6Flag": 1,
                             "PollingRate": 3, "WFlag": 0, "WinFlag": 1, "KeyShake": 250}})");
  const KeyboardSystemStages s = profile.ReadSystemStages();
  EXPECT_EQ(s.words[0], 0x00020001u);
  EXPECT_EQ(s.words[1], 0x00030001u);
  EXPECT_EQ(s.words[2], 0x00010000u);
  EXPECT_EQ(s.words[3], 250u);
  // Starting again from a null block shows that the writer creates everything that the reader
  // needs.
  profile.SetBlock(Json::Value());
  profile.WriteSystemStages(s);
  EXPECT_EQ(profile.ReadSystemStages(), s);
}

// Reading colours also fills the block: group 0 holds one colour and a null, and asking for three
// extends it to three elements, with zeros for what was missing.
TEST(CustomLightMode, MissingGroupIsCreatedAndOutOfRangeGroupIsNeverWritten) {
  CKeyboardProfiledata profile;
  SetBlockText(profile, R"({"CustomLightMode": {"LightColorInfo": [[{"Red": 9, "Green": 8, "Blue": 7, "Alpha": 6},
                                                                      null]]}})");
  EXPECT_EQ(profile.ReadCustomLightGroupIndex(), 0);
  const auto colours = profile.ReadCustomLightColours(0, 3);
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0], (Rgba{9, 8, 7, 6}));
  EXPECT_EQ(colours[1], Rgba{});
  EXPECT_EQ(profile.Block()["CustomLightMode"]["LightColorInfo"][0].size(), 3u);
  EXPECT_EQ(profile.Block()["CustomLightMode"]["LightColorInfo"][0][2]["Alpha"].asInt(), 0);

  // Only group 0 exists, so reading group 2 must create it, with the four colours asked for.
  EXPECT_EQ(profile.ReadCustomLightColours(2, 4).size(), 4u);
  EXPECT_EQ(profile.Block()["CustomLightMode"]["LightColorInfo"][2].size(), 4u);

  const Json::Value before = profile.Block();
  // A group far out of range still returns the requested number of colours, so callers need no
  // special case, but neither this read nor the write to group -1 may change the block.
  EXPECT_EQ(profile.ReadCustomLightColours(1 << 30, 5).size(), 5u);
  profile.WriteCustomLightColours(-1, {Rgba{1, 1, 1, 1}});
  EXPECT_EQ(profile.Block(), before);
  // The number of colours is capped, so a huge request cannot allocate without limit.
  EXPECT_EQ(profile.ReadCustomLightColours(0, 1 << 30).size(), kMaxKeyColours);
}

TEST(DpiStages, FewerStagesInTheFileLeaveTheOthers) {
  CMouseProfiledata profile;
  std::vector<DpiStageRecord> five(5);
  // Gives the stages 100, 200, 300, 400 and 500 before the file is read, so a value that was left
  // alone can be recognised.
  for (int i = 0; i < 5; ++i) five[i].dpi_x = static_cast<std::uint16_t>(100 * (i + 1));
  profile.SetDpiStages(five);
  SetBlockText(profile, R"({"DPIStages": {"StageActive": 2, "StageDPIs": [
      {"StageActive": 1, "StageDPIX": 11}, {"StageDPIX": 70000}, {"StageDPIX": "x"}]}})");
  const auto& stages = profile.ReadDpiStages();
  ASSERT_EQ(stages.size(), 5u);
  EXPECT_EQ(stages[0].dpi_x, 11);
  // Only the low 16 bits are kept: 70000 - 65536 = 4464.
  EXPECT_EQ(stages[1].dpi_x, 70000 & 0xFFFF);
  // A stage that is in the file but has an unusable value reads as 0 and does not fall back to the
  // 300 set before. Stages that the file does not list keep theirs.
  EXPECT_EQ(stages[2].dpi_x, 0);
  EXPECT_EQ(stages[3].dpi_x, 400);
  EXPECT_EQ(stages[4].dpi_x, 500);
  EXPECT_EQ(profile.ActiveDpiStage(), 2);

  // With no DPI data at all, both the stages and the active stage 2 from the previous read stay.
  SetBlockText(profile, "{}");
  profile.ReadDpiStages();
  EXPECT_EQ(profile.DpiStages().size(), 5u);
  EXPECT_EQ(profile.ActiveDpiStage(), 2);
}

TEST(MouseSystemStages, ReportRateNeedsTheSystemBlock) {
  CMouseProfiledata profile;
  SetBlockText(profile, R"({"ReportStages": {"StageActive": 3}})");
  // The report rate alone gives an all-zero record, because it is read only when SystemStages is
  // there as well.
  EXPECT_EQ(profile.ReadSystemStages(), MouseSystemStages{});
  SetBlockText(profile, R"({"SystemStages": {"DoubleClickTime": 500, "MouseSpeed": 10, "PointerPrecision": 1,
                             "ScorllPage": 0, "WheelScorlllinse": 3}, "ReportStages": {"StageActive": 3}})");
  const MouseSystemStages s = profile.ReadSystemStages();
  // The double click time fills the low half and the mouse speed the high half. The shift binds
  // tighter than the OR, so the expression needs no brackets.
  EXPECT_EQ(s.words[0], 500u | 10u << 16);
  EXPECT_EQ(s.words[1], 1u);
  // Both halves hold 3, one from the wheel setting and one from the report rate, which is stored
  // in a block of its own.
  EXPECT_EQ(s.words[2], 3u | 3u << 16);
  profile.SetBlock(Json::Value());
  profile.WriteSystemStages(s);
  EXPECT_EQ(profile.ReadSystemStages(), s);
}

TEST(CorrectInfo, ReadsEntriesWithNames) {
  CMouseProfiledata profile;
  SetBlockText(profile, R"({"CorrectInfo": [{"CorrectSelect": 0, "CorrectName": "a"},
                                          {"CorrectPixThresh": 4, "CorrectMinSq": 9, "CorrectSelect": 1,
                                           "CorrectName": 5}]})");
  const auto& entries = profile.ReadCorrectInfo();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "a");
  // The name in the file is the number 5, which is not turned into text: the entry stays, with an
  // empty name.
  EXPECT_EQ(entries[1], (CorrectEntry{4, 9, 1, ""}));
}

// ---- Headset --------------------------------------------------------------

struct EqSlotCase {
  int type;
  int slot;
};

class EqSlotTest : public ::testing::TestWithParam<EqSlotCase> {};

TEST_P(EqSlotTest, TypeChoosesSlot) { EXPECT_EQ(CHs6533Profiledata::EqSlot(GetParam().type), GetParam().slot); }

// Types 1 to 12 use the slot of the same number, as 1, 7 and 12 show. Type 13 has no slot and
// gives -1. Values outside the range, such as 0, 14 and -5, fall back to slot 1.
INSTANTIATE_TEST_SUITE_P(Types, EqSlotTest,
                         ::testing::Values(EqSlotCase{0, 1}, EqSlotCase{1, 1}, EqSlotCase{7, 7}, EqSlotCase{12, 12},
                                           EqSlotCase{13, -1}, EqSlotCase{14, 1}, EqSlotCase{-5, 1}));

// Type 13 maps to slot -1, so reading returns no bands and writing does nothing. The block must
// remain an empty object, without even an empty band array.
TEST(Equaliser, CustomTypeReadsEmptyAndIsNeverWritten) {
  CHs6533Profiledata profile;
  SetBlockText(profile, "{}");
  EXPECT_TRUE(profile.ReadEqBands(13).empty());
  profile.WriteEqBands(13, std::vector<int>(10, 5));
  EXPECT_EQ(profile.Block(), JsonFile::Parse("{}"));
}

TEST(Equaliser, MissingBandsAreCreatedAsZero) {
  CHs6533Profiledata profile;
  // Slot 1 is the second inner array. It has one valid band, a null and a string, so the read
  // gives 3 followed by nine zeros and also stores the missing bands in the block.
  SetBlockText(profile, R"({"EQHzValueInfo": [[], [{"value": 3}, null, {"value": "x"}]]})");
  const std::vector<int> bands = profile.ReadEqBands(1);
  EXPECT_EQ(bands, (std::vector<int>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(profile.Block()["EQHzValueInfo"][1].size(), 10u);
  EXPECT_EQ(profile.Block()["EQHzValueInfo"][1][9]["value"].asInt(), 0);
  // Slot 4 does not exist yet, so the writer has to extend the outer array before it can store the
  // bands.
  profile.WriteEqBands(4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(profile.ReadEqBands(4), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Custom equalisers have their own array and are addressed by index, not by type. Reading a
// missing one creates it with ten zero bands.
TEST(Equaliser, UnknownCustomIndexCreatesTenZeroBandsAndOutOfRangeReadsEmpty) {
  CHs6533Profiledata profile;
  SetBlockText(profile, "{}");
  EXPECT_EQ(profile.ReadCustomEqBands(2), std::vector<int>(10, 0));
  const Json::Value& created = profile.Block()["CustomEQHzValueInfo"][2];
  ASSERT_EQ(created.size(), 10u);
  for (const Json::Value& band : created) EXPECT_EQ(band, JsonFile::Parse(R"({"value": 0})"));
  const Json::Value before = profile.Block();
  EXPECT_TRUE(profile.ReadCustomEqBands(-1).empty());
  // The maximum itself is the first index refused. Refused reads return nothing, and neither they
  // nor the refused write may let the array grow.
  EXPECT_TRUE(profile.ReadCustomEqBands(kMaxCustomEqualisers).empty());
  profile.WriteCustomEqBands(1 << 30, std::vector<int>(10, 1));
  EXPECT_EQ(profile.Block(), before);
}

TEST(Equaliser, NamesAndSettingsRoundTrip) {
  CHs6533Profiledata profile;
  // No block was set before this, so the writers have to work on a newly made profile too.
  profile.WriteCustomEqNames({"Bass", "Stimme"});
  EXPECT_EQ(profile.ReadCustomEqNames(), (std::vector<std::string>{"Bass", "Stimme"}));
  // The -1 checks that a negative setting comes back from the JSON with its sign.
  HeadsetSystemSetStages s{1, 2, 13, -1, 1, 80, 0, 50};
  profile.WriteSystemSetStages(s);
  EXPECT_EQ(profile.ReadSystemSetStages(), s);
}

// ---- Light effects --------------------------------------------------------

TEST(LightEffect, FileIsFoundInTheDeviceFolderForTheDevicesType) {
  Fixture f;
  WriteText(f.folder / "vexo_light.config", R"({"LightInfo": [
      [{"LightName": "kb", "Guid": "kb_effect"}],
      [{"LightName": "m0", "Guid": "mouse_a"}, {"LightName": "m1", "Guid": "mouse_b"}]]})");
  WriteText(f.folder / "mouse_b.light", R"({"LEDEffectList": [
      {"LEDREGMode": 1, "red": 255, "Time": 300, "Cyle": 2}, {"LEDREGMode": 4, "Time": 70000}]})");
  CBasicProfiledata profile;
  profile.SetLightConfigPath(f.folder / "vexo_light.config");
  // Picks the second group of the configuration. There SelectItem 1 names the second entry,
  // mouse_b, and so the file mouse_b.light beside the configuration.
  profile.SetLightConfigTypeIndex(1);
  profile.LoadLightConfig(f.folder / "vexo_light.config");
  SetBlockText(profile, R"({"LightInfo": {"SelectItem": 1}})");
  // The returned record is not needed; the call stands between the new block and the reading of
  // the steps, and that order should be kept.
  profile.ReadLightInfo();
  const auto& steps = profile.ReadLightEffectSteps();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].mode, 1);
  EXPECT_EQ(steps[0].red, 255);
  EXPECT_EQ(steps[0].time, 300u);
  EXPECT_EQ(steps[0].cycle, 2u);
  // Times are not cut to 16 bits, unlike the DPI values: 70000 comes back whole.
  EXPECT_EQ(steps[1].time, 70000u);
}

TEST(LightEffect, IdentifiersThatAreNotPlainNamesAreNeverOpened) {
  Fixture f;
  // A valid effect file one folder up, which a "../" identifier would reach.
  WriteText(f.scratch / "outside.light", R"({"LEDEffectList": [{"LEDREGMode": 1}]})");
  WriteText(f.folder / "vexo_light.config", R"({"LightInfo": [[{"Guid": "../outside"}, {"Guid": ""}, {"Guid": 5}]]})");
  CBasicProfiledata profile;
  profile.SetLightConfigPath(f.folder / "vexo_light.config");
  profile.LoadLightConfig(f.folder / "vexo_light.config");
  // Modes 0 to 2 reach the three unusable identifiers: a path, an empty string and a number. Modes
  // 3 and 200 lie past the end of the group. All must give no steps.
  for (int mode : {0, 1, 2, 3, 200}) {
    SetBlockText(profile, R"({"LightInfo": {"SelectItem": )" + std::to_string(mode) + "}}");
    profile.ReadLightInfo();
    EXPECT_TRUE(profile.ReadLightEffectSteps().empty()) << mode;
  }
}

TEST(PlainName, RefusesEverythingThatIsNotOneFileName) {
  // Both kinds of slash are refused whatever the platform, as are the two special folder names and
  // a control character.
  for (std::string_view bad : {"", ".", "..", "../x", "a/b", "a\\b", "/abs", "line\nbreak"}) {
    EXPECT_FALSE(IsPlainName(bad)) << bad;
  }
  // The length is given explicitly because the constructor would otherwise stop at the zero byte
  // and test only "a".
  EXPECT_FALSE(IsPlainName(std::string("a\0b", 3)));
  EXPECT_FALSE(IsPlainName(std::string(kMaxPlainNameLength + 1, 'a')));
  // Dots are allowed as long as the name is not exactly "." or "..", so "..." passes. Spaces and
  // characters beyond ASCII are fine too.
  for (std::string_view good : {"2024_03_07_09_05_01_042", "a.b", "...", "第一组", "x y"}) {
    EXPECT_TRUE(IsPlainName(good)) << good;
  }
}

}  // namespace
}  // namespace corvane
