/*
 * Exercises the profile list on real files in a scratch folder: loading and repairing
 * ProfileList.ini, then creating, copying, importing, deleting, renaming, selecting, resetting and
 * exporting profiles. A typical test writes its files through ListFixture, calls Load, runs an
 * operation, and compares the returned outcome with the list in memory and the JSON read back from
 * disk. The selection in memory and the stored profileselect are checked apart, because an
 * operation may move one without the other. The clock is frozen, which makes identifiers
 * predictable and makes profiles created in a row compete for the same one.
 */
#include "profile/profile_list.h"

#include <gtest/gtest.h>

#include <set>

#include "profile/basic_profiledata.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "profile/profile_messages.h"
#include "scratch_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::ScratchFolder;
using testing::WriteText;

// SelectItem 3 works as a marker: a profile file that holds 3 got its settings from this template,
// while the files of WriteProfiles hold their own index there.
constexpr std::string_view kListTemplate = R"({
  "Device": [ { "LightInfo": { "SelectItem": 3 },
                "CustomEQNameInfo": [ { "Name": "shipped" } ] } ],
  "profilename": "", "profileUUID": "" })";

// Every test's clock stands still: identifiers must still differ.
std::chrono::system_clock::time_point FixedTime() {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
}

// Members are initialised in declaration order, so scratch has to stay first: folder and
// default_path are both made by calling it.
struct ListFixture {
  ScratchFolder scratch;
  fs::path folder = scratch.Folder("Corvane V512-RGB-PRO/keyboard");
  fs::path default_path = scratch.Folder("DefaultData") / "keyboard.Json";
  ProfileKind kind = ProfileKind::keyboard;

  ListFixture() { WriteText(default_path, kListTemplate); }
  // Reads kind at the time of the call, so a test that needs another kind sets it beforehand. Two
  // calls give two separate lists over the same folder.
  ProfileList MakeList() { return ProfileList(kind, folder, default_path, &FixedTime); }
  Json::Value ListDocument() const { return JsonFile::Read(folder / "ProfileList.ini"); }
  // Reads the selection from the file, not from a ProfileList, so it shows what the next start
  // would find.
  int StoredSelect() const { return ListDocument()["profileselect"].asInt(); }

  // Writes a list with these names (identifiers id0, id1 ...) and their files.
  void WriteProfiles(const std::vector<std::string>& names, int select = 0) {
    Json::Value doc;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // The cast selects JsonCpp's integer index overload; a plain size_t would be ambiguous
      // between its index types.
      const std::string id = "id" + std::to_string(i);
      doc["profilelist"][static_cast<int>(i)]["profilename"] = names[i];
      doc["profilelist"][static_cast<int>(i)]["profileUUID"] = id;
      Json::Value profile = JsonFile::Parse(kListTemplate);
      profile["profilename"] = names[i];
      profile["profileUUID"] = id;
      // Makes the files distinguishable by content: the first profile holds 0, the second 1, and
      // so on, so a copied file can be traced to its source.
      profile["Device"][0]["LightInfo"]["SelectItem"] = static_cast<int>(i);
      JsonFile::Write(profile, folder / (id + ".Json"));
    }
    doc["profileselect"] = select;
    JsonFile::Write(doc, folder / "ProfileList.ini");
  }
};

std::vector<std::string> Names(const ProfileList& list) {
  std::vector<std::string> names;
  for (const ProfileEntry& e : list.Items()) names.push_back(e.name);
  return names;
}

// ---- Loading the list -----------------------------------------------------

struct MissingListCase {
  const char* name;
  // No value means that the list file is not created at all, which differs from an empty string,
  // where the file exists with no content.
  std::optional<std::string> file;
};

class ListRebuildTest : public ::testing::TestWithParam<MissingListCase> {};

// The folder holds no profile files either, so there is nothing to recover and the list has to
// start again with one profile made from the template.
TEST_P(ListRebuildTest, ListWithoutProfilesIsRebuiltWithProfile1FromTheTemplate) {
  ListFixture f;
  if (GetParam().file) WriteText(f.folder / "ProfileList.ini", *GetParam().file);
  ProfileList list = f.MakeList();
  list.Load();
  ASSERT_EQ(Names(list), std::vector<std::string>{"profile1"});
  EXPECT_EQ(list.SelectedIndex(), 0);
  // The exact identifier can be expected because the clock is fixed and no other profile has taken
  // that name yet.
  EXPECT_EQ(list.Items()[0].id, MakeIdentifier(FixedTime()));
  const Json::Value stored = f.ListDocument();
  EXPECT_EQ(stored["profileselect"].asInt(), 0);
  EXPECT_EQ(stored["profilelist"][0]["profileislink"].asInt(), 0);
  EXPECT_EQ(stored["profilelist"][0]["profilelinkmame"].asString(), "");
  const Json::Value profile = JsonFile::Read(*list.PathOf(0));
  EXPECT_EQ(profile["profilename"].asString(), "profile1");
  EXPECT_EQ(profile["profileUUID"].asString(), list.Items()[0].id);
  EXPECT_EQ(profile["Device"][0]["LightInfo"]["SelectItem"].asInt(), 3);
}

// The last case is valid JSON whose profilelist has the wrong type; it must end the same way as
// text that does not parse. The case names become part of the test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ListRebuildTest,
                         ::testing::Values(MissingListCase{"missing", std::nullopt}, MissingListCase{"empty", ""},
                                           MissingListCase{"empty_list", R"({"profilelist": [], "profileselect": 0})"},
                                           MissingListCase{"not_json", "profilelist=1"},
                                           MissingListCase{"list_not_array", R"({"profilelist": {"a": 1}})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// When the list cannot be parsed, the entries are recovered from the id0 and id1 profile files.
// The two other files must not turn into entries: ScreenFrame.json has no profile names, and
// stray.Json carries an identifier that differs from its file name.
TEST(ListLoad, BrokenListIsRebuiltFromTheProfileFilesInTheFolder) {
  ListFixture f;
  f.WriteProfiles({"Work", "Play"});
  WriteText(f.folder / "ProfileList.ini", "{\"profilelist\": [ {\"profilename\": \"Wo");
  WriteText(f.folder / "ScreenFrame.json", R"({"Frame": []})");
  WriteText(f.folder / "stray.Json", R"({"profileUUID": "other"})");
  ProfileList list = f.MakeList();
  list.Load();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Work", "Play"}));
  // The damaged text is kept byte for byte beside the new list, so nothing the user had is lost by
  // the rebuild.
  EXPECT_EQ(ReadText(f.folder / "ProfileList.ini.broken"), "{\"profilelist\": [ {\"profilename\": \"Wo");
  EXPECT_EQ(f.ListDocument()["profilelist"].size(), 2u);
}

struct SelectCase {
  const char* name;
  const char* value;  // JSON text of "profileselect"
  int expected;
};

class ProfileSelectTest : public ::testing::TestWithParam<SelectCase> {};

// Only profileselect is altered in an otherwise healthy list, so the three entries stay and the
// correction concerns the selection alone. It has to reach both the object and the file.
TEST_P(ProfileSelectTest, SelectionOutsideTheListBecomesTheFirstProfileAndIsWrittenBack) {
  ListFixture f;
  f.WriteProfiles({"a", "b", "c"});
  Json::Value doc = f.ListDocument();
  doc["profileselect"] = JsonFile::Parse(GetParam().value);
  JsonFile::Write(doc, f.folder / "ProfileList.ini");
  ProfileList list = f.MakeList();
  list.Load();
  EXPECT_EQ(list.SelectedIndex(), GetParam().expected);
  EXPECT_EQ(f.StoredSelect(), GetParam().expected);
}

// Three profiles make 0 to 2 valid, so 3 is the first index past the end. 4000000000 does not fit
// a 32-bit int and must be handled without a conversion error. The string "2" is not converted,
// although it spells a valid index.
INSTANTIATE_TEST_SUITE_P(Values, ProfileSelectTest,
                         ::testing::Values(SelectCase{"inside", "2", 2}, SelectCase{"past_end", "3", 0},
                                           SelectCase{"far_past_end", "4000000000", 0},
                                           SelectCase{"negative", "-1", 0}, SelectCase{"string", "\"2\"", 0},
                                           SelectCase{"null", "null", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file x.Json lies one folder up, exactly where the identifier "../x" plus the profile
// extension would lead. Only the entry with the plain name id1 survives; the relative path, the
// absolute path and the number are dropped.
TEST(ListLoad, EntriesNamingFilesOutsideTheFolderAreLeftOutAndNeverTouched) {
  ListFixture f;
  const std::string outside = R"({"profilename": "x", "profileUUID": "x", "Device": [{}]})";
  WriteText(f.folder.parent_path() / "x.Json", outside);
  WriteText(f.folder / "ProfileList.ini", R"({"profilelist": [
      {"profilename": "evil", "profileUUID": "../x"}, {"profilename": "ok", "profileUUID": "id1"},
      {"profilename": "slash", "profileUUID": "/tmp/x"}, {"profilename": "num", "profileUUID": 5}],
      "profileselect": 0})");
  ProfileList list = f.MakeList();
  list.Load();
  ASSERT_EQ(Names(list), std::vector<std::string>{"ok"});
  EXPECT_EQ(list.ResetFile().result, ProfileResult::ok);
  // A second profile is needed first, since Delete refuses to remove the only one and would then
  // prove nothing about the outside file.
  list.New();
  list.Delete();
  EXPECT_EQ(ReadText(f.folder.parent_path() / "x.Json"), outside);
}

// ---- The profile bar's operations -----------------------------------------

TEST(ProfileNew, TakesTheSmallestFreeNumberComparingWithoutCase) {
  ListFixture f;
  // Numbers 1 and 4 are taken, and PROFILE2 counts as profile2 because case is ignored, which
  // leaves 3 as the smallest free number.
  f.WriteProfiles({"profile1", "profile4", "PROFILE2"});
  ProfileList list = f.MakeList();
  list.Load();
  const ProfileOutcome made = list.New();
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(list.Items().back().name, "profile3");
  // The list records the new profile for the next start; the device stays.
  EXPECT_EQ(made.index, 3);
  EXPECT_EQ(f.StoredSelect(), 3);
  EXPECT_EQ(list.SelectedIndex(), 0);
  const Json::Value profile = JsonFile::Read(*list.PathOf(3));
  EXPECT_EQ(profile["profilename"].asString(), "profile3");
  EXPECT_EQ(profile["Device"][0]["LightInfo"]["SelectItem"].asInt(), 3);
}

TEST(ProfileNew, FiftyProfilesIsTheLimit) {
  ListFixture f;
  ProfileList list = f.MakeList();
  list.Load();
  // Load has already created profile1, so the 49 calls for i = 1 to 49 bring the list to exactly
  // 50.
  for (int i = 1; i < 50; ++i) ASSERT_TRUE(list.New().ok()) << i;
  const ProfileOutcome refused = list.New();
  EXPECT_EQ(refused.result, ProfileResult::limit_reached);
  EXPECT_EQ(refused.message_key, profile_text::kProfileLimit);
  EXPECT_EQ(list.Count(), 50u);
  // Made in the same millisecond, every profile still has a file of its own.
  std::set<std::string> ids;
  // A set drops duplicates, so a size of 50 proves that no two profiles share an identifier, and
  // with it a file.
  for (const ProfileEntry& e : list.Items()) ids.insert(e.id);
  EXPECT_EQ(ids.size(), 50u);
  // The limit binds New alone: copying still succeeds with 50 profiles in the list.
  EXPECT_TRUE(list.Copy().ok());
}

TEST(ProfileCopy, CopyOfACopyNameAddsTheSuffixAgain) {
  ListFixture f;
  f.WriteProfiles({"Game", "game copy"}, 0);
  ProfileList list = f.MakeList();
  list.Load();
  // "Game copy" is already taken by "game copy", since names are compared without case. The suffix
  // is then added to the candidate, giving "Game copy copy".
  const ProfileOutcome copied = list.Copy();
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(list.Items().back().name, "Game copy copy");
  // Unlike New, Copy leaves the stored selection where it was.
  EXPECT_EQ(f.StoredSelect(), 0);
  const Json::Value profile = JsonFile::Read(*list.PathOf(copied.index));
  EXPECT_EQ(profile["profilename"].asString(), "Game copy copy");
  EXPECT_EQ(profile["profileUUID"].asString(), list.Items().back().id);
  EXPECT_EQ(profile["Device"][0]["LightInfo"]["SelectItem"].asInt(), 0);  // the copied profile's settings
}

TEST(ProfileImport, SameFileAgainAccumulatesNumberSuffixes) {
  ListFixture f;
  f.WriteProfiles({"profile1"});
  // The imported profile is named after the file, Night, and not after the "n" stored inside it.
  const fs::path exported = f.scratch / "Night.json";
  WriteText(exported, R"({"Device": [{"LightInfo": {"Light": 1}}], "profilename": "n", "profileUUID": "u"})");
  ProfileList list = f.MakeList();
  list.Load();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(list.Import(exported).ok());
  // The counter goes up with every clash, and the suffix is added to the name that just clashed.
  // On the third import Night is taken, then Night(1) is taken too, and adding (2) to that gives
  // Night(1)(2).
  EXPECT_EQ(Names(list), (std::vector<std::string>{"profile1", "Night", "Night(1)", "Night(1)(2)"}));
  const Json::Value profile = JsonFile::Read(*list.PathOf(3));
  EXPECT_EQ(profile["profilename"].asString(), "Night(1)(2)");
  // The "u" in the exported file is replaced, so three imports of one file do not end up sharing
  // an identifier.
  EXPECT_EQ(profile["profileUUID"].asString(), list.Items()[3].id);
  EXPECT_EQ(profile["Device"][0]["LightInfo"]["Light"].asInt(), 1);
  EXPECT_EQ(f.StoredSelect(), 0);
}

TEST(ProfileImport, ARefusedFileIsToldWhy) {
  ListFixture f;
  f.WriteProfiles({"profile1"});
  ProfileList list = f.MakeList();
  list.Load();
  // The first two texts are JSON objects that lack what a profile needs, so they are told apart
  // from unreadable ones. An array as the root counts as unreadable even though it parses.
  const std::pair<const char*, std::string_view> cases[] = {
      {R"({"profilename": "n"})", profile_text::kImportNotProfile},
      {R"({"profileUUID": "u"})", profile_text::kImportNotProfile},
      {"[1]", profile_text::kImportUnreadable},
      {"garbage", profile_text::kImportUnreadable},
      {"", profile_text::kImportUnreadable},
  };
  for (const auto& [text, key] : cases) {
    WriteText(f.scratch / "in.json", text);
    const ProfileOutcome out = list.Import(f.scratch / "in.json");
    EXPECT_EQ(out.result, ProfileResult::ignored) << text;
    EXPECT_EQ(out.message_key, key) << text;
  }
  // A file that does not exist gets the same message as one that cannot be parsed, and none of the
  // refused imports adds an entry.
  const ProfileOutcome missing = list.Import(f.scratch / "none.json");
  EXPECT_EQ(missing.message_key, profile_text::kImportUnreadable);
  EXPECT_EQ(list.Count(), 1u);
}

TEST(ProfileDelete, OnlyProfileStaysAndDeletingTheFirstRecordsZero) {
  ListFixture f;
  f.WriteProfiles({"only"});
  ProfileList list = f.MakeList();
  list.Load();
  EXPECT_EQ(list.Delete().result, ProfileResult::last_profile);
  EXPECT_TRUE(fs::exists(*list.PathOf(0)));

  // The same list object goes on after its files are replaced; Load has to drop the old state and
  // read the three new entries.
  f.WriteProfiles({"a", "b", "c"}, 0);
  list.Load();
  // The path is taken before the deletion, because afterwards index 0 belongs to "b".
  const fs::path gone = *list.PathOf(0);
  const ProfileOutcome deleted = list.Delete();
  ASSERT_TRUE(deleted.ok());
  // There is no profile before the first one, so the selection stays at 0 instead of becoming -1.
  EXPECT_EQ(deleted.index, 0);
  EXPECT_EQ(f.StoredSelect(), 0);
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "c"}));
}

// With index 2 selected, deletion moves the selection to 1 in the outcome, in the file and in the
// object.
TEST(ProfileDelete, DeletingALaterProfileSelectsTheOneBefore) {
  ListFixture f;
  f.WriteProfiles({"a", "b", "c"}, 2);
  ProfileList list = f.MakeList();
  list.Load();
  const ProfileOutcome deleted = list.Delete();
  EXPECT_EQ(deleted.index, 1);
  EXPECT_EQ(f.StoredSelect(), 1);
  EXPECT_EQ(list.SelectedName(), "b");
}

// The code is 1 for a completed rename, 0 for a name that is taken and 2 for an empty or blank
// one. The key is empty when no message is due.
struct RenameCase {
  const char* name;
  std::string new_name;
  int code;
  std::string_view key;
};

class ProfileRenameTest : public ::testing::TestWithParam<RenameCase> {};

TEST_P(ProfileRenameTest, ResultAndMessage) {
  ListFixture f;
  f.WriteProfiles({"Work", "Play", "\xC3\x84pfel"}, 0);  // Äpfel
  ProfileList list = f.MakeList();
  list.Load();
  const ProfileOutcome out = list.Rename(GetParam().new_name);
  EXPECT_EQ(RenameResultCode(out), GetParam().code);
  EXPECT_EQ(out.message_key, GetParam().key);
  // Only code 1 may change the name. The three checks that follow make sure that memory, list file
  // and profile file agree, whether the rename went through or not.
  const std::string expected = GetParam().code == 1 ? GetParam().new_name : "Work";
  EXPECT_EQ(list.SelectedName(), expected);
  EXPECT_EQ(f.ListDocument()["profilelist"][0]["profilename"].asString(), expected);
  EXPECT_EQ(JsonFile::Read(*list.PathOf(0))["profilename"].asString(), expected);
}

// A profile may take its own name in other letter case, because it does not clash with itself.
// Spaces around a name are kept. A name of spaces only gets a message, while an empty one is
// refused silently. The last case spells äPFEL and must clash with Äpfel, so case folding has to
// reach beyond ASCII.
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileRenameTest,
    ::testing::Values(RenameCase{"new_name", "Office", 1, ""}, RenameCase{"own_name_other_case", "WORK", 1, ""},
                      RenameCase{"untrimmed_kept", " Office ", 1, ""},
                      RenameCase{"blank", "  ", 2, profile_text::kBlankName}, RenameCase{"empty", "", 2, ""},
                      RenameCase{"taken", "play", 0, profile_text::kDuplicateName},
                      RenameCase{"taken_beyond_ascii", "\xC3\xA4PFEL", 0, profile_text::kDuplicateName}),
    [](const auto& info) { return std::string(info.param.name); });

// The second object was loaded before the first one added profile2, yet it must count it without
// another Load. Its own New then continues with profile3 instead of overwriting the entry.
TEST(ProfileList, TwoDevicesOfOneKindShareTheList) {
  ListFixture f;
  ProfileList first = f.MakeList();
  ProfileList second = f.MakeList();
  first.Load();
  second.Load();
  ASSERT_TRUE(first.New().ok());
  EXPECT_EQ(second.Count(), 2u);
  ASSERT_TRUE(second.New().ok());
  EXPECT_EQ(Names(second), (std::vector<std::string>{"profile1", "profile2", "profile3"}));
}

TEST(ProfileSelect, RecordsTheSelectionAndRefusesIndexesOutsideTheList) {
  ListFixture f;
  f.WriteProfiles({"a", "b"});
  ProfileList list = f.MakeList();
  list.Load();
  EXPECT_TRUE(list.Select(1).ok());
  EXPECT_EQ(f.StoredSelect(), 1);
  EXPECT_EQ(list.SelectedIdentifier(), "id1");
  // The index 2 equals the number of profiles and is therefore the first invalid one. A refused
  // index must leave the stored selection untouched.
  for (int bad : {-1, 2, 1000}) EXPECT_EQ(list.Select(bad).result, ProfileResult::not_found);
  EXPECT_EQ(f.StoredSelect(), 1);
}

TEST(ProfileResetFile, RewritesFromTheTemplateKeepingNamesAndTheHeadsetsEqualisers) {
  ListFixture f;
  // Has to come before MakeList, which hands the kind to the list when it is built.
  f.kind = ProfileKind::headset;
  f.WriteProfiles({"Music"});
  const fs::path path = f.folder / "id0.Json";
  Json::Value mine = JsonFile::Read(path);
  mine["Device"][0]["LightInfo"]["SelectItem"] = 7;
  mine["Device"][0]["CustomEQNameInfo"][0]["Name"] = "Mine";
  // The template has no CustomEQHzValueInfo at all, so finding the 6 after the reset proves that
  // it was carried over from the old file.
  mine["Device"][0]["CustomEQHzValueInfo"][0][0]["value"] = 6;
  JsonFile::Write(mine, path);
  ProfileList list = f.MakeList();
  list.Load();
  ASSERT_TRUE(list.ResetFile().ok());
  const Json::Value reset = JsonFile::Read(path);
  EXPECT_EQ(reset["profilename"].asString(), "Music");
  EXPECT_EQ(reset["profileUUID"].asString(), "id0");
  EXPECT_EQ(reset["Device"][0]["LightInfo"]["SelectItem"].asInt(), 3);
  EXPECT_EQ(reset["Device"][0]["CustomEQNameInfo"][0]["Name"].asString(), "Mine");
  EXPECT_EQ(reset["Device"][0]["CustomEQHzValueInfo"][0][0]["value"].asInt(), 6);
}

TEST(ProfileResetFile, WithoutTemplateTheProfileIsLeftAlone) {
  ListFixture f;
  f.WriteProfiles({"Mine"});
  ProfileList list = f.MakeList();
  list.Load();
  const std::string before = ReadText(*list.PathOf(0));
  // The template is removed only after Load, so the one thing that can fail is the reset itself.
  // The profile is then compared as raw text to show that it was not even rewritten with equal
  // content.
  fs::remove(f.default_path);
  const ProfileOutcome out = list.ResetFile();
  EXPECT_EQ(out.result, ProfileResult::no_template);
  EXPECT_EQ(out.message_key, profile_text::kDefaultProfileMissing);
  EXPECT_EQ(ReadText(*list.PathOf(0)), before);
}

TEST(ProfileExport, WritesTheSelectedProfileAndRefusesAnUnreadableOne) {
  ListFixture f;
  f.WriteProfiles({"a", "b"}, 1);
  ProfileList list = f.MakeList();
  list.Load();
  ASSERT_TRUE(list.Export(f.scratch / "out.json").ok());
  // Compares parsed values and not bytes, so the layout of the exported text is free to differ.
  EXPECT_EQ(JsonFile::Read(f.scratch / "out.json"), JsonFile::Read(*list.PathOf(1)));
  // Damaging the source after Load shows that Export checks the file it is about to write out. On
  // refusal no target file may be left behind.
  WriteText(*list.PathOf(1), "{broken");
  EXPECT_EQ(list.Export(f.scratch / "out2.json").result, ProfileResult::unreadable);
  EXPECT_FALSE(fs::exists(f.scratch / "out2.json"));
}

// The list file is emptied behind the object's back. New must first recover "a" and "b" from their
// profile files; writing only the new entry would lose both.
TEST(ProfileList, ListBrokenBetweenOperationsIsRecoveredBeforeItIsWritten) {
  ListFixture f;
  f.WriteProfiles({"a", "b"});
  ProfileList list = f.MakeList();
  list.Load();
  WriteText(f.folder / "ProfileList.ini", "");
  ASSERT_TRUE(list.New().ok());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "profile1"}));
}

TEST(Identifier, LocalTimeWithMilliseconds) {
  const char* old_tz = std::getenv("TZ");
  // Copies the text, since the pointer from getenv may become invalid once setenv changes the
  // variable.
  const std::optional<std::string> saved_tz = old_tz ? std::optional<std::string>(old_tz) : std::nullopt;
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // The identifier is built from local time, so the expected text holds only while the time zone
  // is UTC.
  const auto t = std::chrono::sys_days(std::chrono::year(2024) / 3 / 7) + std::chrono::hours(9) +
                 std::chrono::minutes(5) + std::chrono::seconds(1) + std::chrono::milliseconds(42);
  EXPECT_EQ(MakeIdentifier(t), "2024_03_07_09_05_01_042");
  const std::set<std::string> taken{"2024_03_07_09_05_01_042", "2024_03_07_09_05_01_043"};
  // The milliseconds are raised until the predicate reports a free name: 042 and 043 are taken, so
  // 044 is returned.
  EXPECT_EQ(MakeUniqueIdentifier(t, [&](const std::string& id) { return taken.contains(id); }),
            "2024_03_07_09_05_01_044");
  // Puts the process back as it was, including the case where TZ was not set, so that later tests
  // see the original zone. The checks above are of the EXPECT kind, so a failure does not skip
  // this.
  if (saved_tz) {
    ::setenv("TZ", saved_tz->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace corvane
