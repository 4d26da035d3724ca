/*
 * Runs the profile subcommand in-process and checks its exit code, output, error text and effects
 * on disk. Ctl parses the words into an argument struct and hands that to run_profile_command with
 * string streams. Each call starts from the files again, so the list file in the scratch folder
 * carries the selection from one command to the next. The last test passes a recording device to
 * see that a selection reaches it.
 */
#include "cli/profile_command.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <sstream>

#include "profile/json_file.h"
#include "profile/profile_device_hooks.h"
#include "scratch_folder.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using corvane::testing::ScratchFolder;
using corvane::testing::WriteText;

struct CtlRun {
  int code;
  std::string out;
  std::string err;
};

// Parses a command line as corvane-ctl would and runs it.
CtlRun Ctl(std::vector<std::string> words, ProfileDeviceHooks* device = nullptr) {
  CLI::App app;
  ProfileCommandArgs args;
  add_profile_command(app, args);
  words.insert(words.begin(), "profile");
  // CLI11 takes a vector of arguments in reverse order, last word first, hence the reversal once
  // the subcommand name is in front.
  std::reverse(words.begin(), words.end());
  app.parse(words);
  std::ostringstream out, err;
  const int code = run_profile_command(args, out, err, device);
  return {code, out.str(), err.str()};
}

// Gives the command a private default data folder that holds a default profile for the mouse and
// none for other kinds; the headset refusal below relies on that gap. The destructor removes the
// variable so that it does not reach later tests.
struct CtlFixture {
  ScratchFolder scratch;
  fs::path data = scratch.Folder("DefaultData");
  fs::path mouse_folder = scratch.root() / "Corvane V512-RGB-PRO" / "mouse";
  CtlFixture() {
    ::setenv("CORVANE_DEFAULT_DATA", data.c_str(), 1);
    WriteText(data / "mouse.Json", R"({"Device": [{"LightInfo": {"SelectItem": 2}}]})");
  }
  ~CtlFixture() { ::unsetenv("CORVANE_DEFAULT_DATA"); }
};

TEST(ProfileCommand, ManagesTheProfilesOfAKind) {
  CtlFixture f;
  // Position 0, not just found: the first run on an empty folder creates profile1, selects it and
  // lists it first.
  EXPECT_EQ(Ctl({"--kind", "mouse", "list"}).out.find("* 0\tprofile1\t"), 0u);
  EXPECT_EQ(Ctl({"--kind", "mouse", "new"}).code, 0);
  EXPECT_EQ(Ctl({"--kind", "mouse", "copy"}).code, 0);
  // --profile picks index 2, the copy, for this one command; the listing below still stars index
  // 1.
  EXPECT_EQ(Ctl({"--kind", "mouse", "--profile", "2", "rename", "Aim"}).code, 0);
  const CtlRun list = Ctl({"--kind", "mouse", "list"});
  // "new" chose profile2 for the next start, which is this run.
  EXPECT_NE(list.out.find("  0\tprofile1\t"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("* 1\tprofile2\t"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("  2\tAim\t"), std::string::npos) << list.out;

  const auto list_file = [&] { return JsonFile::Read(f.mouse_folder / "ProfileList.ini"); };
  EXPECT_EQ(Ctl({"--kind", "mouse", "select", "2"}).code, 0);
  EXPECT_EQ(list_file()["profileselect"].asInt(), 2) << "select records the choice";
  EXPECT_EQ(Ctl({"--kind", "mouse", "export", (f.scratch / "aim.json").string()}).code, 0);
  EXPECT_EQ(JsonFile::Read(f.scratch / "aim.json")["profilename"].asString(), "Aim");
  // The new name is the file's stem, not the "Aim" stored inside. It collides with the existing
  // "Aim" because letter case does not set names apart, hence the (1).
  EXPECT_EQ(Ctl({"--kind", "mouse", "import", (f.scratch / "aim.json").string()}).out, "import: profile 3 \"aim(1)\"\n");

  // Delete removes the selected profile ("Aim") and its file.
  const std::string aim_id = list_file()["profilelist"][2]["profileUUID"].asString();
  EXPECT_EQ(Ctl({"--kind", "mouse", "delete"}).code, 0);
  EXPECT_EQ(list_file()["profilelist"].size(), 3u);
  EXPECT_EQ(list_file()["profileselect"].asInt(), 1);
  EXPECT_FALSE(fs::exists(f.mouse_folder / (aim_id + ".Json")));
  EXPECT_NE(list_file()["profilelist"][2]["profilename"].asString(), "Aim");

  // Reset rewrites the selected profile from the default one, keeping its name.
  const fs::path selected = f.mouse_folder / (list_file()["profilelist"][1]["profileUUID"].asString() + ".Json");
  // 9 differs from the 2 in the default profile, so the check after the reset can tell that the
  // value came from there.
  Json::Value changed = JsonFile::Read(selected);
  changed["Device"][0]["LightInfo"]["SelectItem"] = 9;
  ASSERT_TRUE(JsonFile::Write(changed, selected));
  EXPECT_EQ(Ctl({"--kind", "mouse", "reset"}).code, 0);
  EXPECT_EQ(JsonFile::Read(selected)["Device"][0]["LightInfo"]["SelectItem"].asInt(), 2);
  EXPECT_EQ(JsonFile::Read(selected)["profilename"].asString(), "profile2");
  EXPECT_EQ(Ctl({"--kind", "keyboard", "list"}).code, 0);  // kinds keep their own lists
}

struct Refusal {
  std::vector<std::string> words;
  int code;
  std::string err_part;
};

class ProfileCommandRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(ProfileCommandRefusalTest, RefusalsSayWhyAndTellTheKey) {
  CtlFixture f;
  const CtlRun run = Ctl(GetParam().words);
  EXPECT_EQ(run.code, GetParam().code);
  EXPECT_NE(run.err.find(GetParam().err_part), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

// Code 1 goes with words that do not fit, such as a bad index or operand count, and 5 with
// requests that are understood but cannot be carried out. With a single profile the valid range
// reads 0..0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileCommandRefusalTest,
    ::testing::Values(Refusal{{"--kind", "mouse", "rename", "  "}, 5, "(message_text_25)"},
                      Refusal{{"--kind", "mouse", "delete"}, 5, "only profile"},
                      Refusal{{"--kind", "mouse", "select", "7"}, 1, "no profile 7 (0..0)"},
                      Refusal{{"--kind", "mouse", "select", "x"}, 1, "not a profile number"},
                      Refusal{{"--kind", "mouse", "--profile", "9", "copy"}, 1, "no profile 9"},
                      Refusal{{"--kind", "mouse", "rename"}, 1, "takes 1 operand"},
                      Refusal{{"--kind", "mouse", "import", "/nonexistent.json"}, 5, "cannot be read as a profile (profile_import_unreadable_text)"},
                      Refusal{{"--kind", "headset", "reset"}, 5, "(profile_default_missing_text)"}));

// The device side of a selection, recorded.
class CountingDevice : public ProfileDeviceHooks {
 public:
  int loads = 0;
  int macro_result = 3;
  void SetProfileName(const std::string&) override {}
  void SetProfilePaths() override {}
  int LoadProfile() override { return ++loads; }
  int ReloadProfile() override { return 1; }
  void ValidateMacroKeys() override {}
  void RefreshPage() override {}
  void RefreshKeys() override {}
  int WriteConfig() override { return 1; }
  // One macro to write, so that the result of WriteMacros, 3, has something to refer to.
  std::vector<int> CollectMacros() override { return {0}; }
  int WriteMacros(const std::vector<int>&) override { return macro_result; }
  void LoadCustomGroup() override {}
  int WriteCurrentKeyTable(int) override { return 1; }
};

TEST(ProfileCommand, WithADeviceSelectionReachesItAndReportsMacroTrouble) {
  CtlFixture f;
  CountingDevice device;
  const CtlRun run = Ctl({"--kind", "mouse", "select", "0"}, &device);
  // Trouble with macros is reported on the error stream but does not turn the selection into a
  // failure.
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(device.loads, 1);
  EXPECT_NE(run.err.find("about 3 (message_text_16)"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace corvane::cli
