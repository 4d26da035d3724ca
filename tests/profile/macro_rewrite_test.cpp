/*
 * Checks what deleting a macro does to key assignments that refer to macros by number. Keys bound
 * to the deleted macro go back to their default, higher numbers move down by one, and the rest
 * stay. The parameterised test works on records in memory, the second one on profile files, where
 * the selected profile is left alone.
 */
#include "profile/macro_rewrite.h"

#include <gtest/gtest.h>

#include "profile/json_file.h"
#include "scratch_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::ScratchFolder;
using testing::WriteText;

// The default fallback is the same code as 0x200004 in the profile files: the bytes 0x20, 0x00 and
// 0x04 from the top.
KeyAssignRecord Key(AssignmentCode current, AssignmentCode fallback = {0x20, 0, 0x04}) {
  return KeyAssignRecord{0, current, 0, fallback};
}

struct RewriteCase {
  const char* name;
  AssignmentCode before;
  AssignmentCode after;
};

class MacroRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(MacroRewriteTest, DeletingMacroTwo) {
  std::vector<KeyAssignRecord> keys{Key(GetParam().before)};
  const bool changed = RewriteKeysForDeletedMacro(keys, 2);
  EXPECT_EQ(keys[0].current, GetParam().after);
  // The result has to report a change exactly when the record differs.
  EXPECT_EQ(changed, !(GetParam().before == GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MacroRewriteTest,
    ::testing::Values(RewriteCase{"bound_repeat", {0x70, 2, 1}, {0x20, 0, 0x04}},
                      RewriteCase{"bound_cycles", {0x71, 2, 9}, {0x20, 0, 0x04}},
                      RewriteCase{"later_moves_down", {0x70, 5, 3}, {0x70, 4, 3}},
                      RewriteCase{"later_cycles_moves_down", {0x71, 3, 9}, {0x71, 2, 9}},
                      RewriteCase{"earlier_stays", {0x70, 1, 0}, {0x70, 1, 0}},
                      RewriteCase{"other_kind_stays", {0x20, 2, 0x05}, {0x20, 2, 0x05}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacroRewrite, OtherProfilesAreRewrittenAndOnlyWhenSomethingChanged) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Folder("keyboard");
  const fs::path default_path = scratch / "keyboard.Json";
  WriteText(default_path, R"({"Device": [{"KeyList": []}]})");
  ProfileList list(ProfileKind::keyboard, folder, default_path);
  list.Load();
  // Two more profiles besides the one Load provides, so indices 0 to 2 have files to overwrite.
  list.New();
  list.New();
  // 2097156 is 0x200004; JSON has no hexadecimal numbers.
  auto profile_with = [](int assignment) {
    return R"({"Device": [{"KeyList": [{"Assignment": )" + std::to_string(assignment) +
           R"(, "DefaultAssignment": 2097156}]}], "profilename": "p"})";
  };
  WriteText(*list.PathOf(0), profile_with(0x700200));  // selected: the device rewrites it itself
  WriteText(*list.PathOf(1), profile_with(0x700300));  // later macro: renumbered
  WriteText(*list.PathOf(2), profile_with(0x700100));  // earlier macro: untouched
  // Kept as raw text: a save would reformat the one-line JSON even with equal values, so the
  // comparison also reveals a needless write.
  const std::string untouched = ReadText(*list.PathOf(2));

  CBasicProfiledata profile;
  profile.SetDefaultProfilePath(default_path);
  EXPECT_EQ(RewriteOtherProfilesForDeletedMacro(list, profile, 2), 1);
  EXPECT_EQ(ProfileBlockOf(JsonFile::Read(*list.PathOf(0)))["KeyList"][0]["Assignment"].asInt(), 0x700200);
  const Json::Value rewritten = JsonFile::Read(*list.PathOf(1));
  // 0x700300 has macro number 3 in its middle byte; 3 - 1 gives 0x700200.
  EXPECT_EQ(rewritten["Device"][0]["KeyList"][0]["Assignment"].asInt(), 0x700200);
  EXPECT_EQ(rewritten["Device"][0]["KeyList"][0]["DefaultAssignment"].asInt(), 0x200004);
  EXPECT_EQ(rewritten["profilename"].asString(), "p");
  EXPECT_EQ(ReadText(*list.PathOf(2)), untouched);
}

}  // namespace
}  // namespace corvane
