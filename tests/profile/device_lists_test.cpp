/*
 * Checks how the name lists of a device are built from JSON files for light modes and areas,
 * macros, and custom effects. Each list-building test writes files into a scratch folder and calls
 * BuildDeviceLists. Several call it again on the same lists object, since earlier contents fare
 * differently: a removed macro list empties its names, while unusable mode or light files leave
 * theirs standing.
 */
#include "profile/device_lists.h"

#include <gtest/gtest.h>

#include "profile/json_file.h"
#include "scratch_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::WriteText;

// The outer index is the device type, here 0 for the keyboard and 1 for the mouse. "visible" is
// given both as a number and as a boolean.
constexpr std::string_view kModes = R"({
  "DefaultLightName": [
    [ {"LightName": "kb_a", "visible": 1, "value": 0}, {"LightName": "kb_b", "visible": 0, "value": 7} ],
    [ {"LightName": "m_a", "visible": true, "value": 3} ] ],
  "AreaLightName": [ [ {"LightName": "keys"} ], [ {"LightName": "logo"}, {"LightName": "wheel"} ] ] })";

// Member order matters: folder and mode_list are initialised from scratch, and mouse from both,
// before the constructor body writes the mode list.
struct ListsFixture {
  ScratchFolder scratch;
  fs::path folder = scratch.Folder("mouse");
  fs::path mode_list = scratch / "default_light.json";
  DeviceListFiles mouse = DeviceListFilesFor(ProfileKind::mouse, folder, mode_list);
  ListsFixture() { WriteText(mode_list, kModes); }
};

TEST(DeviceLists, MouseTakesTheEntriesOfItsType) {
  ListsFixture f;
  DeviceLists lists;
  BuildDeviceLists(lists, f.mouse);
  EXPECT_EQ(lists.mode_names, std::vector<std::string>{"m_a"});
  EXPECT_EQ(lists.mode_visible, std::vector<std::uint8_t>{1});
  EXPECT_EQ(lists.mode_values, std::vector<int>{3});
  EXPECT_EQ(lists.area_names, (std::vector<std::string>{"logo", "wheel"}));
}

TEST(DeviceLists, FileWithOnlyTheKeyboardsEntryLeavesAMouseEmpty) {
  ListsFixture f;
  // Both arrays hold index 0 alone, so the mouse's index 1 lies past their end.
  WriteText(f.mode_list, R"({"DefaultLightName": [[{"LightName": "kb_a"}]], "AreaLightName": [[]]})");
  DeviceLists lists;
  BuildDeviceLists(lists, f.mouse);
  EXPECT_TRUE(lists.mode_names.empty());
  EXPECT_TRUE(lists.area_names.empty());
}

TEST(DeviceLists, DeletedMacroListEmptiesTheMacroNames) {
  ListsFixture f;
  EXPECT_EQ(f.mouse.macro_list, f.folder / "macro.config");
  WriteText(f.mouse.macro_list, R"({"MacroInfo": [{"MacroName": "macro_1", "Guid": "g1"}, {"Guid": "g2"}]})");
  DeviceLists lists;
  BuildDeviceLists(lists, f.mouse);
  // An entry without a name keeps its place as an empty string, so positions still match the file.
  EXPECT_EQ(lists.macro_names, (std::vector<std::string>{"macro_1", ""}));
  fs::remove(f.mouse.macro_list);
  BuildDeviceLists(lists, f.mouse);
  EXPECT_TRUE(lists.macro_names.empty());
}

TEST(DeviceLists, LightConfigWithoutTheTypesEntryKeepsThePreviousEffectNames) {
  ListsFixture f;
  WriteText(f.mouse.light_config, R"({"LightInfo": [[], [{"LightName": "Pulse", "Guid": "p"}]]})");
  DeviceLists lists;
  BuildDeviceLists(lists, f.mouse);
  EXPECT_EQ(lists.custom_effect_names, std::vector<std::string>{"Pulse"});
  // In turn: no entry at index 1, an entry that is not an array, text that is not JSON, and an
  // empty file.
  for (const char* config : {R"({"LightInfo": [[]]})", R"({"LightInfo": [[], "x"]})", "nonsense", ""}) {
    WriteText(f.mouse.light_config, config);
    BuildDeviceLists(lists, f.mouse);
    EXPECT_EQ(lists.custom_effect_names, std::vector<std::string>{"Pulse"}) << config;
  }
}

TEST(DeviceLists, WrongShapesKeepTheModeListsAsTheyWere) {
  ListsFixture f;
  DeviceLists lists;
  BuildDeviceLists(lists, f.mouse);
  for (const char* modes : {R"({"DefaultLightName": {"1": []}})", R"({"DefaultLightName": [[], {"a": 1}]})",
                            R"({"DefaultLightName": 5})", "[]"}) {
    WriteText(f.mode_list, modes);
    BuildDeviceLists(lists, f.mouse);
    EXPECT_EQ(lists.mode_names, std::vector<std::string>{"m_a"}) << modes;
  }
}

TEST(DeviceLists, KindsUseTheirMacroListFiles) {
  // The test computes paths below this folder without creating it.
  const fs::path folder = "/data/HD";
  EXPECT_EQ(DeviceListFilesFor(ProfileKind::headset, folder, "m").macro_list, folder / "vexo_macro.config");
  EXPECT_EQ(DeviceListFilesFor(ProfileKind::mouse_pad, folder, "m").type_index, 2);
  EXPECT_EQ(DeviceListFilesFor(ProfileKind::keyboard, folder, "m").macro_list, folder / "macro.config");
}

}  // namespace
}  // namespace corvane
