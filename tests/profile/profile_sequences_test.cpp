/*
 * Checks which device operations a profile selection or reset triggers, in what order, and what
 * the user is told when one fails. SequenceFixture supplies a real list with two profiles, and
 * RecordingDevice stands in for the hardware by logging calls and answering with preset results.
 * The sequence functions take both, and the tests compare the log, the returned outcome and the
 * files. Preset answers have to be set before the sequence runs.
 */
#include "profile/profile_sequences.h"

#include <algorithm>
#include <map>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "profile/json_file.h"
#include "profile/profile_messages.h"
#include "scratch_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::ScratchFolder;
using testing::WriteText;

// Records the device operations in the order they are called.
class RecordingDevice : public ProfileDeviceHooks {
 public:
  std::vector<std::string> calls;
  std::string profile_name;
  // Zero means that the macros were stored, a negative value that the upload failed, and a
  // positive one that the memory was full; that number is passed on in the message.
  int write_macros_result = 0;

  void SetProfileName(const std::string& id) override {
    profile_name = id;
    calls.push_back("SetProfileName");
  }
  void SetProfilePaths() override { calls.push_back("SetProfilePaths"); }
  int LoadProfile() override { return Record("LoadProfile"); }
  int ReloadProfile() override { return Record("ReloadProfile"); }
  void ValidateMacroKeys() override { calls.push_back("ValidateMacroKeys"); }
  void RefreshPage() override { calls.push_back("RefreshPage"); }
  void RefreshKeys() override { calls.push_back("RefreshKeys"); }
  int WriteConfig() override { return Record("WriteConfig"); }
  // Returns two entries, so the recorded "WriteMacros2" shows that the collected list really
  // reached WriteMacros.
  std::vector<int> CollectMacros() override {
    calls.push_back("CollectMacros");
    return {2, 0};
  }
  int WriteMacros(const std::vector<int>& macros) override {
    calls.push_back("WriteMacros" + std::to_string(macros.size()));
    return write_macros_result;
  }
  void LoadCustomGroup() override { calls.push_back("LoadCustomGroup"); }
  void ResetToDefault() override { calls.push_back("ResetToDefault"); }
  // The block index becomes part of the recorded name, so a preset result has to use the full key,
  // such as "WriteCurrentKeyTable0".
  int WriteCurrentKeyTable(int block_index) override { return Record("WriteCurrentKeyTable" + std::to_string(block_index)); }
  bool DeviceAttached() const override { return attached; }
  bool BehindReceiver() const override { return behind_receiver; }

  // What a call answers, by its recorded name (1 when not given).
  std::map<std::string, int> results;
  bool attached = true;
  bool behind_receiver = false;

 private:
  int Record(std::string call) {
    // The call is logged before its answer is looked up, so a call that fails still appears in the
    // order.
    calls.push_back(call);
    const auto it = results.find(call);
    return it == results.end() ? 1 : it->second;
  }
};

struct SequenceFixture {
  ScratchFolder scratch;
  fs::path folder = scratch.Folder("dev");
  fs::path default_path = scratch.Folder("DefaultData") / "d.Json";
  // The list is declared after the two paths because it is built from them, and members are
  // initialised in declaration order.
  explicit SequenceFixture(ProfileKind kind) : list(kind, folder, default_path) {
    // The template must exist before Load, which builds the first profile from it. New then adds a
    // second one, so 0 and 1 are valid indexes, while the selection in memory stays at 0.
    WriteText(default_path, R"({"Device": [{"LightInfo": {"SelectItem": 1}}]})");
    list.Load();
    list.New();
  }
  ProfileList list;
};

// The expected call logs for one kind of device, one for selecting a profile and one for resetting
// it.
struct KindCase {
  ProfileKind kind;
  std::vector<std::string> selection;
  std::vector<std::string> reset;
};

class SequenceTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(SequenceTest, SelectionRunsTheDeviceStepsInOrder) {
  SequenceFixture f(GetParam().kind);
  RecordingDevice device;
  const SequenceOutcome out = RunProfileSelection(f.list, 1, device);
  ASSERT_TRUE(out.list.ok());
  EXPECT_THAT(device.calls, ElementsAreArray(GetParam().selection));
  // The device receives the identifier, which names the profile file, and not the name shown to
  // the user.
  EXPECT_EQ(device.profile_name, f.list.Items()[1].id);
  EXPECT_EQ(JsonFile::Read(f.list.ListPath())["profileselect"].asInt(), 1);
  EXPECT_TRUE(out.messages.empty());
}

TEST_P(SequenceTest, ResetRewritesTheFileThenReloadsAndWrites) {
  SequenceFixture f(GetParam().kind);
  // Index 0 is the selected profile. Its 9 differs from the template's 1, so the last check can
  // tell a rewritten file from an untouched one.
  WriteText(*f.list.PathOf(0), R"({"Device": [{"LightInfo": {"SelectItem": 9}}], "profilename": "profile1"})");
  RecordingDevice device;
  const SequenceOutcome out = RunProfileReset(f.list, device);
  ASSERT_TRUE(out.list.ok());
  EXPECT_TRUE(out.restore_music_styles);
  EXPECT_THAT(device.calls, ElementsAreArray(GetParam().reset));
  EXPECT_EQ(JsonFile::Read(*f.list.PathOf(0))["Device"][0]["LightInfo"]["SelectItem"].asInt(), 1);
}

// The steps that a selection shares across all four kinds. It must stay above the suite
// instantiation, since objects at namespace scope are initialised from top to bottom and the cases
// copy it.
const std::vector<std::string> kSelectionWithKeys{
    "SetProfileName", "SetProfilePaths", "LoadProfile", "ValidateMacroKeys", "RefreshPage",
    "WriteConfig",    "CollectMacros",   "WriteMacros2"};

// Takes head by value, so the shared steps are not changed by adding a tail.
std::vector<std::string> Then(std::vector<std::string> head, std::initializer_list<std::string> tail) {
  head.insert(head.end(), tail);
  return head;
}

// On selection, the keyboard alone loads its custom group before the key table. On reset it also
// has its own calls, ReloadProfile and RefreshKeys, where the others use LoadProfile and
// RefreshPage. The pad and the headset end their reset with WriteConfig and write neither macros
// nor a key table.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SequenceTest,
    ::testing::Values(
        KindCase{ProfileKind::keyboard, Then(kSelectionWithKeys, {"LoadCustomGroup", "WriteCurrentKeyTable0"}),
                 {"ReloadProfile", "RefreshKeys", "WriteConfig", "CollectMacros", "WriteMacros2",
                  "WriteCurrentKeyTable0"}},
        KindCase{ProfileKind::mouse, Then(kSelectionWithKeys, {"WriteCurrentKeyTable0"}),
                 {"LoadProfile", "RefreshPage", "WriteConfig", "CollectMacros", "WriteMacros2",
                  "WriteCurrentKeyTable0"}},
        KindCase{ProfileKind::mouse_pad, Then(kSelectionWithKeys, {"WriteCurrentKeyTable0"}),
                 {"LoadProfile", "RefreshPage", "WriteConfig"}},
        KindCase{ProfileKind::headset, Then(kSelectionWithKeys, {"WriteCurrentKeyTable0"}),
                 {"LoadProfile", "RefreshPage", "WriteConfig"}}),
    [](const auto& info) { return std::string(KindInfo(info.param.kind).cli_name); });

// A failed upload writes no key table: it would point at macros the memory lacks.
TEST(ProfileSelection, MacroUploadProblemsAreReportedAndOnlyAFailedOneStopsTheKeyTable) {
  struct Case {
    int result;
    std::vector<ProfileMessage> messages;
  };
  // A result of -1 gives two messages, one for the upload and one for the device write. A result
  // of 12 gives a single message that carries the 12, and the key table is still written.
  for (const Case& c : {Case{0, {}}, Case{-1,
                             {{std::string(profile_text::kMacroUploadFailed), std::nullopt},
                              {std::string(profile_text::kDeviceWriteFailed), std::nullopt}}},
                        Case{12, {{std::string(profile_text::kMacroMemoryFull), 12}}}}) {
    SequenceFixture f(ProfileKind::keyboard);
    RecordingDevice device;
    device.write_macros_result = c.result;
    const SequenceOutcome out = RunProfileSelection(f.list, 0, device);
    EXPECT_EQ(out.messages, c.messages) << c.result;
    // Only the presence of the key table step matters here; the order of the calls is covered by
    // the suite above.
    const bool table_written =
        std::find(device.calls.begin(), device.calls.end(), "WriteCurrentKeyTable0") != device.calls.end();
    EXPECT_EQ(table_written, c.result >= 0) << c.result;
  }
}

TEST(ProfileReset, DefaultButtonIsTheDevicesOwnResetThenItsTablesAndBlock) {
  SequenceFixture f(ProfileKind::headset);
  RecordingDevice device;
  const std::string list_before = JsonFile::Read(f.list.ListPath()).toStyledString();
  const SequenceOutcome out = RunResetToDefault(f.list, device);
  // The table comes before the configuration here, the reverse of the order used when a profile is
  // selected.
  EXPECT_THAT(device.calls, ElementsAre("ResetToDefault", "WriteCurrentKeyTable0", "WriteConfig"));
  EXPECT_FALSE(out.restore_music_styles);
  // This reset belongs to the device, so the list file must read the same before and after.
  EXPECT_EQ(JsonFile::Read(f.list.ListPath()).toStyledString(), list_before) << "the profile bar's files stay";
}

TEST(ProfileSelection, IndexOutsideTheListReachesNoDevice) {
  SequenceFixture f(ProfileKind::mouse);
  RecordingDevice device;
  // The fixture holds two profiles, so 5 is outside. The refusal has to come before the first
  // device call.
  const SequenceOutcome out = RunProfileSelection(f.list, 5, device);
  EXPECT_EQ(out.list.result, ProfileResult::not_found);
  EXPECT_TRUE(device.calls.empty());
}

TEST(ProfileReset, WithoutTemplateNothingReachesTheDevice) {
  SequenceFixture f(ProfileKind::keyboard);
  // Removed after the fixture has loaded its list, so the reset is the first step to miss the
  // template. It must stop there and not reload or write the old settings.
  fs::remove(f.default_path);
  RecordingDevice device;
  const SequenceOutcome out = RunProfileReset(f.list, device);
  EXPECT_EQ(out.list.result, ProfileResult::no_template);
  EXPECT_THAT(out.messages, ElementsAre(ProfileMessage{std::string(profile_text::kDefaultProfileMissing), {}}));
  EXPECT_TRUE(device.calls.empty());
  EXPECT_FALSE(out.restore_music_styles);
}

TEST(ProfileSelection, AFailedWriteOfAKindThatWritesIsToldOnceAndASleepingMouseSaidPlainly) {
  struct Case {
    ProfileKind kind;
    std::map<std::string, int> results;
    bool behind_receiver;
    bool attached;
    int device_result;
    std::vector<std::string_view> messages;
  };
  // A negative write result is handed back unchanged and reported once. Zero is a failure for an
  // attached mouse, worded as asleep when it sits behind a receiver. For a mouse that is not
  // attached, and for the headset, zero leaves the overall result at 1 without a message.
  const Case cases[] = {
      {ProfileKind::keyboard, {{"WriteConfig", -102}}, false, true, -102, {profile_text::kDeviceWriteFailed}},
      {ProfileKind::mouse, {{"WriteConfig", -102}}, false, true, -102, {profile_text::kDeviceWriteFailed}},
      {ProfileKind::mouse, {{"WriteCurrentKeyTable0", -103}}, false, true, -103, {profile_text::kDeviceWriteFailed}},
      {ProfileKind::mouse, {{"WriteConfig", 0}, {"WriteCurrentKeyTable0", 0}}, true, true, 0, {profile_text::kMouseAsleep}},
      {ProfileKind::mouse, {{"WriteConfig", 0}}, false, true, 0, {profile_text::kDeviceWriteFailed}},
      {ProfileKind::mouse, {{"WriteConfig", 0}}, true, false, 1, {}},  // not attached: it gets the profile later
      {ProfileKind::mouse_pad, {{"WriteConfig", -103}}, false, true, -103, {profile_text::kDeviceWriteFailed}},
      {ProfileKind::mouse_pad, {{"WriteCurrentKeyTable0", 0}}, false, true, 1, {}},  // a pad has no key table
      {ProfileKind::headset, {{"WriteConfig", 0}, {"WriteCurrentKeyTable0", 0}}, false, true, 1, {}},
  };
  for (const Case& c : cases) {
    SequenceFixture f(c.kind);
    RecordingDevice device;
    device.results = c.results;
    device.behind_receiver = c.behind_receiver;
    device.attached = c.attached;
    const SequenceOutcome out = RunProfileSelection(f.list, 0, device);
    // The views point into the strings of out.messages, so out has to live as long as keys does.
    std::vector<std::string_view> keys;
    for (const ProfileMessage& m : out.messages) keys.push_back(m.key);
    // The label reads the first preset result, so a new case needs at least one entry in its map.
    const std::string label = std::string(KindInfo(c.kind).cli_name) + " " + std::to_string(c.results.begin()->second);
    EXPECT_EQ(out.device_result, c.device_result) << label;
    EXPECT_EQ(keys, c.messages) << label;
  }
}

}  // namespace
}  // namespace corvane
