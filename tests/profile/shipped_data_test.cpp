// Every file of data/DefaultData is loaded and checked against its format
// and against what the program does with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "profile/device_lists.h"
#include "profile/hs6533_profiledata.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "profile/keyboard_profiledata.h"
#include "profile/mouse_profiledata.h"
#include "profile/profile_kind.h"
#include "test_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Guards the shipped defaults against edits that would break the program's readers. The tests take
// two routes: some parse a file as plain JSON or bytes and check its fields, others load it
// through the profile classes and check what their getters return. Nothing is shared but the
// constant source folder, and each test loads its own data, so they can run in any order. Expected
// counts and ranges are written out here, so a deliberate change to the data needs a matching
// change in the test.
const fs::path kData = CORVANE_SOURCE_DATA_DIR;

// A file whose top level is not an object fails the calling test without stopping it, and the
// message names the file.
Json::Value Load(std::string_view name) {
  const Json::Value value = JsonFile::Read(kData / name);
  EXPECT_TRUE(value.isObject()) << name;
  return value;
}

// Checks the raw document for the two identifying members first, then has the profile load the
// same path by itself. The result goes into a parameter because ASSERT_TRUE can only be used in a
// function returning void.
template <typename Profile>
void LoadDefault(Profile& profile, ProfileKind kind) {
  const fs::path path = kData / (std::string(KindInfo(kind).folder) + ".Json");
  const Json::Value document = Load(path.filename().string());
  EXPECT_TRUE(document.isMember("profilename"));
  EXPECT_TRUE(document.isMember("profileUUID"));
  profile.SetDefaultProfilePath(path);
  ASSERT_TRUE(profile.LoadDefaults()) << path;
}

// All device types share one mode file; the type index picks the part to read.
DeviceLists ModesOf(ProfileKind kind) {
  DeviceLists lists;
  ReadModeList(lists, Load("default_light.json"), KindInfo(kind).type_index);
  return lists;
}

// Both ends are included, so Between(255, 0, 255) holds.
bool Between(std::int64_t v, std::int64_t low, std::int64_t high) { return v >= low && v <= high; }

TEST(ShippedData, HoldsExactlyTheFilesTheProgramReads) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(kData)) names.insert(e.path().filename().string());
  // Comparing whole sets makes a missing file and an extra one fail alike. Upper and lower case in
  // the names count.
  EXPECT_EQ(names, (std::set<std::string>{"keyboard.Json", "mouse.Json", "MousePad.Json", "HD.Json",
                                          "default_light.json", "Language.config", "AudioFile.json",
                                          "color_option_info.config", "ScreenFrame.json", "midefault.bmp",
                                          "ShootData_0.Shoot", "ShootData_1.Shoot", "ShootData_2.Shoot",
                                          "ShootData_3.Shoot", "keyboard_layout.json"}));
}

TEST(ShippedData, EveryDeviceTypeHasVisibleModesWithByteValuesAndAnArea) {
  // The keyboard's 31 is position 0 plus the thirty effects.
  const std::map<ProfileKind, std::size_t> counts{{ProfileKind::keyboard, 31},
                                                  {ProfileKind::mouse, 10},
                                                  {ProfileKind::mouse_pad, 9},
                                                  {ProfileKind::headset, 9}};
  for (const auto& [kind, count] : counts) {
    const DeviceLists lists = ModesOf(kind);
    const std::string_view name = KindInfo(kind).cli_name;
    // Stops here on a wrong count, because the loop below indexes the lists up to count.
    ASSERT_EQ(lists.mode_names.size(), count) << name;
    // A set drops duplicates, so its size equals count only when every name is different.
    EXPECT_EQ(std::set<std::string>(lists.mode_names.begin(), lists.mode_names.end()).size(), count) << name;
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_FALSE(lists.mode_names[i].empty()) << name << i;
      EXPECT_TRUE(Between(lists.mode_values[i], 0, 255)) << name << i;
    }
    EXPECT_FALSE(lists.area_names.empty()) << name;
  }
  // The thirty keyboard effects sit at positions 1..30; 21 (music) and 22
  // (screen colour) are offered.
  const DeviceLists keyboard = ModesOf(ProfileKind::keyboard);
  // 29 of the 31 entries are visible, which leaves two hidden.
  EXPECT_EQ(std::count(keyboard.mode_visible.begin(), keyboard.mode_visible.end(), 1), 29);
  EXPECT_EQ(keyboard.mode_visible[21], 1);
  EXPECT_EQ(keyboard.mode_visible[22], 1);
  // Mice know modes below 10, pads and headsets below 9; a higher value would
  // be sent as mode 0.
  for (int v : ModesOf(ProfileKind::mouse).mode_values) EXPECT_LT(v, 10);
  for (int v : ModesOf(ProfileKind::mouse_pad).mode_values) EXPECT_LT(v, 9);
}

TEST(ShippedData, DefaultLightingOfEveryKindIsAVisibleModeInRange) {
  // Highest brightness and speed step allowed for each kind.
  const std::map<ProfileKind, int> max_step{{ProfileKind::keyboard, 5},
                                            {ProfileKind::mouse, 4},
                                            {ProfileKind::mouse_pad, 4},
                                            {ProfileKind::headset, 4}};
  for (const auto& [kind, steps] : max_step) {
    CBasicProfiledata profile;
    LoadDefault(profile, kind);
    const LightInfoRecord light = profile.ReadLightInfo();
    const DeviceLists modes = ModesOf(kind);
    // The mode is used as an index on the next line, so it has to be inside the list first.
    ASSERT_LT(light.mode, modes.mode_names.size());
    EXPECT_EQ(modes.mode_visible[light.mode], 1);
    EXPECT_LE(light.brightness, steps);
    EXPECT_LE(light.speed, steps);
    EXPECT_TRUE(profile.Block()["LightList"].isArray());
  }
}

TEST(ShippedData, KeyboardHasADefaultForEveryKeyPosition) {
  CKeyboardProfiledata profile;
  LoadDefault(profile, ProfileKind::keyboard);
  const auto keys = profile.ReadKeyList();
  ASSERT_EQ(keys.size(), 170u);
  // An entry of this value marks a position without a key.
  const AssignmentCode none{0x20, 0, 0};
  std::set<int> empty;
  std::set<std::int32_t> codes;
  for (const KeyAssignRecord& key : keys) {
    // Shipped defaults must not contain a remapped key, so the current and fallback assignments
    // agree.
    EXPECT_EQ(key.current, key.fallback) << key.index;
    const std::uint8_t kind = key.fallback.kind;
    EXPECT_TRUE(kind == 0x20 || kind == 0xA0 || kind == 0xD0) << key.index;
    if (key.fallback == none) {
      empty.insert(key.index);
    } else {
      // The key position map finds each position by its default: no two keys
      // may share one.
      EXPECT_TRUE(codes.insert(key.fallback.ToInt()).second) << key.index;
    }
  }
  // Four single gaps and the 44 positions 126 to 169 make 48 empty ones, so 122 of the 170
  // positions must have distinct codes.
  std::set<int> expected_empty{18, 19, 20, 104};
  for (int p = 126; p < 170; ++p) expected_empty.insert(p);
  EXPECT_EQ(empty, expected_empty);
  // Spot checks at known positions catch a table that has shifted or been reordered, which the
  // uniqueness check alone would let through.
  EXPECT_EQ(keys[0].fallback, (AssignmentCode{0x20, 0, 0x29}));      // Esc
  EXPECT_EQ(keys[16].fallback, (AssignmentCode{0xA0, 0x1B, 0}));     // GM
  EXPECT_EQ(keys[84].fallback, (AssignmentCode{0x20, 0x02, 0}));     // LShift
  EXPECT_EQ(keys[108].fallback, (AssignmentCode{0x20, 0, 0x2C}));    // Space
  EXPECT_EQ(keys[110].fallback, (AssignmentCode{0xA0, 0x01, 0}));    // FN
  EXPECT_EQ(keys[124].fallback, (AssignmentCode{0xD0, 0xA2, 5}));    // M5
  EXPECT_EQ(keys[125].fallback, (AssignmentCode{0x20, 0x80, 0}));    // RWin
}

TEST(ShippedData, KeyboardSettingsAreWithinTheirControls) {
  CKeyboardProfiledata profile;
  LoadDefault(profile, ProfileKind::keyboard);
  const KeyboardSystemStages s = profile.ReadSystemStages();
  EXPECT_LE(s.repeat_delay(), 3);
  EXPECT_LE(s.polling_rate(), 3);
  EXPECT_LE(s.win_flag(), 1);
  EXPECT_GE(profile.ReadFrameIntervalTime(), 60);
  const AudioLightInfoRecord audio = profile.ReadAudioLightInfo();
  EXPECT_LE(audio.audio_mode, 6);
  const int groups = static_cast<int>(profile.Block()["CustomLightMode"]["LightColorInfo"].size());
  EXPECT_GE(groups, 1);
  EXPECT_LE(groups, kMaxCustomLightGroups);
  // The index counts from zero, so with one group only 0 passes.
  EXPECT_LT(profile.ReadCustomLightGroupIndex(), groups);
  // A copy taken before the reads; if a read had to fill in a missing colour, the block would
  // differ from it afterwards.
  const Json::Value before = profile.Block();
  for (int g = 0; g < groups; ++g) profile.ReadCustomLightColours(g, 170);
  EXPECT_EQ(profile.Block(), before) << "every group has a colour for every key";
}

TEST(ShippedData, MouseHasItsButtonsFiveDpiStagesAndNoCorrectionChosen) {
  CMouseProfiledata profile;
  LoadDefault(profile, ProfileKind::mouse);
  const auto keys = profile.ReadKeyList();
  ASSERT_EQ(keys.size(), 11u);
  std::set<std::int32_t> codes;
  for (const KeyAssignRecord& key : keys) {
    EXPECT_EQ(key.current, key.fallback);
    EXPECT_TRUE(codes.insert(key.fallback.ToInt()).second);
  }
  EXPECT_EQ(keys[0].fallback, (AssignmentCode{0x10, 0x01, 0}));  // the left click is button 0
  const auto& stages = profile.ReadDpiStages();
  ASSERT_EQ(stages.size(), 5u);
  for (std::size_t s = 0; s < stages.size(); ++s) {
    EXPECT_EQ(stages[s].active, 1);
    // The first stage has no predecessor; from the second on, the DPI must rise strictly, so equal
    // neighbours fail.
    if (s > 0) {
      EXPECT_GT(stages[s].dpi_x, stages[s - 1].dpi_x);
    }
  }
  // Zero-based index into the five stages.
  EXPECT_TRUE(Between(profile.ActiveDpiStage(), 0, 4));
  EXPECT_TRUE(Between(profile.ReadSystemStages().report_rate(), 0, 4));
  const auto& correct = profile.ReadCorrectInfo();
  EXPECT_FALSE(correct.empty());
  for (const CorrectEntry& e : correct) {
    EXPECT_FALSE(e.name.empty());
    // No correction entry may come preselected.
    EXPECT_EQ(e.select, 0);
  }
}

TEST(ShippedData, HeadsetHasTwelvePresetsOfTenBands) {
  CHs6533Profiledata profile;
  LoadDefault(profile, ProfileKind::headset);
  // Same before-and-after comparison as for the keyboard colours: reading must leave the block
  // unchanged.
  const Json::Value before = profile.Block();
  // Preset types count from 1, not 0.
  for (int type = 1; type <= 12; ++type) {
    const std::vector<int> bands = profile.ReadEqBands(type);
    ASSERT_EQ(bands.size(), 10u) << type;
    for (int v : bands) EXPECT_TRUE(Between(v, -12, 12)) << type;
  }
  EXPECT_EQ(profile.Block(), before) << "no band had to be created";
  const HeadsetSystemSetStages s = profile.ReadSystemSetStages();
  EXPECT_TRUE(Between(s.eq_type, 1, 12));
  // Minus one goes with the empty list of custom names checked below: there is no custom preset to
  // select.
  EXPECT_EQ(s.custom_eq_select_index, -1);
  EXPECT_TRUE(Between(s.mic_in_value, 0, 100));
  EXPECT_TRUE(Between(s.mic_monitor_value, 0, 100));
  EXPECT_TRUE(profile.ReadCustomEqNames().empty());
}

TEST(ShippedData, LanguageListNumbersItsLanguagesByPosition) {
  const Json::Value list = Load("Language.config")["Language"];
  ASSERT_GE(list.size(), 1u);
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    // The fallback of -1 can't equal a position, so a missing ID fails even for the first
    // language, where a fallback of 0 would pass.
    EXPECT_EQ(json::int_or(list[i], "Language_ID", -1), i);
    for (const char* key : {"Language_name", "Language_file", "Language_text"}) {
      EXPECT_FALSE(json::string_or(list[i], key).empty()) << key;
    }
  }
}

TEST(ShippedData, MusicStylesAndColourPresetsAreComplete) {
  const Json::Value audio = Load("AudioFile.json")["AudioLightInfo"];
  EXPECT_TRUE(Between(json::int_or(audio, "nAudioStyle", -1), 0, 3));
  for (int s = 0; s < 4; ++s) {
    // Names are numbered from 1 but colours from 0: style 0 uses nStyleName1 with nStyleR0, style
    // 3 uses nStyleName4 with nStyleR3.
    EXPECT_FALSE(json::string_or(audio, "nStyleName" + std::to_string(s + 1)).empty());
    for (const char* c : {"nStyleR", "nStyleG", "nStyleB"}) {
      EXPECT_TRUE(Between(json::int_or(audio, c + std::to_string(s), -1), 0, 255));
    }
  }
  const Json::Value colours = Load("color_option_info.config")["coloroptioninfo"];
  // Exactly eight upper-case hex digits; regex_match must cover the whole string, so a leading #
  // or lower-case letters fail.
  const std::regex argb("[0-9A-F]{8}");
  for (const char* section : {"palletDialogcoloroption", "palletDialogcollectcoloroption"}) {
    ASSERT_EQ(colours[section].size(), 20u) << section;
    for (const Json::Value& c : colours[section]) EXPECT_TRUE(std::regex_match(json::string_or(c, "color"), argb));
  }
  // Twenty entries per section give the valid indexes 0 to 19.
  EXPECT_TRUE(Between(json::int_or(colours, "palletDialogcoloroption_selectitem", -1), 0, 19));
}

TEST(ShippedData, RecoilTablesHoldThirtyBulletGroups) {
  for (int g = 0; g < 4; ++g) {
    const Json::Value events = Load("ShootData_" + std::to_string(g) + ".Shoot")["Events"];
    // Thirty groups of six events: a press, a release and four moves. Group b starts at 6 * b, so
    // group 1 covers events 6 to 11.
    ASSERT_EQ(events.size(), 180u) << g;
    for (Json::ArrayIndex b = 0; b < 30; ++b) {
      // Whole objects are compared, so an additional member in the event would fail too.
      EXPECT_EQ(events[6 * b], JsonFile::Parse(R"({"Action": "down", "Button": 1, "Type": 1, "Delay": 10})"));
      EXPECT_EQ(events[6 * b + 1], JsonFile::Parse(R"({"Action": "up", "Button": 1, "Type": 1, "Delay": 0})"));
      // The four moves of a group alternate between these two types.
      const int types[] = {4, 5, 4, 5};
      for (int m = 0; m < 4; ++m) {
        const Json::Value& move = events[6 * b + 2 + m];
        EXPECT_EQ(json::int_or(move, "Type"), types[m]);
        // Checked separately because int_or yields a plain number and would not show what JSON
        // type was stored.
        EXPECT_TRUE(move["Delay"].isIntegral());
        EXPECT_TRUE(Between(json::int_or(move, "Button", -1), 0, 255));
        const std::string action = json::string_or(move, "Action");
        EXPECT_TRUE(action == "down" || action == "up");
      }
      EXPECT_GT(json::int_or(events[6 * b + 3], "Delay"), 0);  // the time between shots
      EXPECT_EQ(json::int_or(events[6 * b + 4], "Button", -1), 0);
      EXPECT_EQ(json::int_or(events[6 * b + 5], "Button", -1), 0);
    }
  }
}

TEST(ShippedData, ScreenFramesNameTheirBitmapsAndTheBitmapFitsTheScreen) {
  const Json::Value frames = Load("ScreenFrame.json")["Frame"];
  ASSERT_GE(frames.size(), 1u);
  for (Json::ArrayIndex i = 0; i < frames.size(); ++i) {
    // The name follows the position; frame 0 must end in a single backslash and 0.bmp.
    EXPECT_EQ(json::string_or(frames[i], "SaveFameDir"), "ScreenFamres\\" + std::to_string(i) + ".bmp");
    for (const char* colour : {"PenColor", "BkGroundColor"}) {
      for (const char* c : {"Red", "Green", "Blue"}) EXPECT_TRUE(Between(json::int_or(frames[i][colour], c, -1), 0, 255));
    }
  }
  std::ifstream in(kData / "midefault.bmp", std::ios::binary);
  const std::string bmp{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Assembles four bytes with the lowest first, as BMP headers store them. The casts to unsigned
  // char keep bytes above 127 from being sign-extended and spoiling the higher bits.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at]) | static_cast<unsigned char>(bmp[at + 1]) << 8 |
                                      static_cast<unsigned char>(bmp[at + 2]) << 16 |
                                      static_cast<unsigned char>(bmp[at + 3]) << 24);
  };
  // Reads four bytes and keeps the lower two, so two more bytes must follow the field.
  auto u16 = [&](std::size_t at) { return u32(at) & 0xFFFF; };
  // 240 pixels of 4 bytes by 135 rows is 129600 bytes; with the 54 header bytes the file has
  // 129654.
  const std::uint32_t image = 240 * 4 * 135;
  // Must come before the header reads, which index the string without a bounds check.
  ASSERT_EQ(bmp.size(), 54 + image);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), 54 + image);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(static_cast<std::int32_t>(u32(18)), 240);
  // A negative height means the rows are stored from top to bottom. Without the signed cast the
  // value would read as 4294967161.
  EXPECT_EQ(static_cast<std::int32_t>(u32(22)), -135);
  EXPECT_EQ(u16(26), 1u);
  // 32 bits per pixel, matching the 4 bytes used for the image size.
  EXPECT_EQ(u16(28), 32u);
  EXPECT_EQ(u32(30), 0u);
  EXPECT_EQ(u32(34), image);
  // Visits the fourth byte of each pixel, at offsets 57, 61 and so on, which must be fully opaque
  // alpha. ASSERT stops at the first bad pixel instead of reporting up to 32400 of them.
  for (std::size_t p = 54 + 3; p < bmp.size(); p += 4) ASSERT_EQ(static_cast<unsigned char>(bmp[p]), 255) << p;
}

}  // namespace
}  // namespace corvane
