// The macro list and macro files: name rules, ids that must stay inside the
// macro folder, imports of anything.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "macro/macro_names.h"
#include "macro/macro_store.h"
#include "profile/json_file.h"
#include "profile/scratch_folder.h"

namespace corvane {
namespace {

using testing::ScratchFolder;
using testing::WriteText;

// Checks macro naming and the store that keeps a macro list and one file per macro in a folder.
// The name rules are tested as plain functions; the store tests add, save, import, export and
// remove, and often read the results back from disk. This clock returns the same instant on every
// call, so ids made from the time would clash unless the store keeps them apart.
std::chrono::system_clock::time_point fixed_time() {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'042));
}

TEST(MacroNames, Rules) {
  const std::vector<std::string> some{"macro_1", "Macro_3", "Fire", "fire_1"};
  // The numbers 1 and 3 are taken, so the lowest free one is 2; once that is used, the next is 4.
  EXPECT_EQ(new_macro_name(some), "macro_2");
  std::vector<std::string> more = some;
  more.push_back("macro_2");
  EXPECT_EQ(new_macro_name(more), "macro_4") << "Macro_3 counts as macro_3";
  // Names are compared without regard to case. "Fire" is taken, and so is "Fire_1" through
  // "fire_1", so the next suffix is added to the name already tried, giving "Fire_1_2".
  EXPECT_EQ(import_macro_name("Fire", some), "Fire_1_2");
  EXPECT_EQ(import_macro_name("Ice", some), "Ice");

  struct Rename {
    std::string name;
    bool refused;
    std::string_view message;
  };
  // A blank name is refused without a message, so callers have to look at refused and not just at
  // the text.
  const Rename renames[] = {
      {"macro_1", true, macro_text::name_in_use},  // its own name too
      {"FIRE", true, macro_text::name_in_use},
      {"a&b", true, macro_text::name_has_ampersand},
      {"   ", true, ""},
      {"", true, ""},
      {"jump/shoot", false, ""},  // names are never paths
      {"Ice", false, ""},
  };
  for (const Rename& r : renames) {
    const RenameCheck c = check_macro_rename(r.name, some);
    EXPECT_EQ(c.refused, r.refused) << r.name;
    EXPECT_EQ(c.message, r.message) << r.name;
  }
  const std::string long_name(500, 'x');
  EXPECT_EQ(clamp_macro_name(long_name).size(), kMaxMacroNameBytes);
  // The two-byte character would be cut in half at the limit, so it is dropped whole and 63 bytes
  // remain.
  const std::string umlauts = std::string(63, 'a') + "\xC3\xA4\xC3\xA4";  // 'ä' straddles byte 64
  EXPECT_EQ(clamp_macro_name(umlauts), std::string(63, 'a'));
}

TEST(MacroStore, AddSaveAndReloadKeepNamesIdsAndEvents) {
  ScratchFolder scratch;
  const auto folder = scratch.Folder("keyboard");
  MacroStore store(folder, fixed_time);
  ASSERT_EQ(store.Add().name, "macro_1");
  ASSERT_EQ(store.Add().name, "macro_2");
  EXPECT_NE(store.entries()[0].id, store.entries()[1].id) << "two macros in one millisecond get their own ids";
  // file_of gives the path a macro will use, whether or not the file exists yet.
  EXPECT_FALSE(std::filesystem::exists(*store.file_of(0))) << "no macro file before the first save";

  const std::vector<MacroEvent> events{{true, 4, macro_type::key, 0}, {false, 4, macro_type::key, 70}};
  ASSERT_TRUE(store.WriteEvents(1, events));
  const Json::Value file = JsonFile::Read(*store.file_of(1));
  EXPECT_EQ(file["Version"], 64);
  EXPECT_EQ(file["MacroName"], "macro_2");
  EXPECT_EQ(file["Events"][0]["Delay"], Json::Value("0"));
  EXPECT_EQ(file["Events"][1]["Delay"], Json::Value("70"));

  // A second store sees just what is on disk, so equal entries show that Add had already saved the
  // list.
  MacroStore again(folder);
  again.Load();
  EXPECT_EQ(again.entries(), store.entries());
  EXPECT_EQ(again.ReadEvents(1), events);
  EXPECT_EQ(again.find("MACRO_2"), 1u);

  ASSERT_TRUE(again.Remove(0));
  // Loading again shows that the removal was written to the list file and not just made in memory.
  again.Load();
  EXPECT_EQ(again.names(), std::vector<std::string>{"macro_2"});
}

TEST(MacroStore, IdsThatAreNoPlainNumbersNameNoFile) {
  ScratchFolder scratch;
  const auto folder = scratch.Folder("keyboard");
  // Four ids are not made of digits and underscores alone: two paths, one with a dot and one
  // empty. The fifth has the accepted form.
  WriteText(folder / "macro.config",
            R"({"MacroInfo":[{"MacroName":"a","Guid":"../../outside"},{"MacroName":"b","Guid":"/tmp/x"},)"
            R"({"MacroName":"c","Guid":"1.2"},{"MacroName":"d","Guid":""},{"MacroName":"e","Guid":"2024_01_01"}]})");
  WriteText(scratch.root() / "outside.mac", R"({"Events":[{"Action":"down","Button":4,"Type":10}]})");
  MacroStore store(folder);
  store.Load();
  // Entries with a refused id stay in the list, since dropping them would shift the index of every
  // macro after them.
  ASSERT_EQ(store.count(), 5u) << "every entry keeps its macro number";
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(store.file_of(i)) << i;
    EXPECT_TRUE(store.ReadEvents(i).empty()) << i;
    // One event is passed, so the refusal comes from the id and not from an empty list.
    EXPECT_FALSE(store.WriteEvents(i, std::vector<MacroEvent>(1))) << i;
  }
  EXPECT_EQ(store.file_of(4), folder / "2024_01_01.mac");
}

TEST(MacroStore, ImportsAndTheListLimit) {
  ScratchFolder scratch;
  const auto folder = scratch.Folder("keyboard");
  MacroStore store(folder, fixed_time);
  // The name and Guid inside the file differ from the file's own name, which shows that the entry
  // is named after the file.
  WriteText(scratch / "Fire.mac", R"({"MacroName":"x","Guid":"../y","Events":[{"Action":"down","Button":1,"Type":1,"Delay":70000}]})");
  WriteText(scratch / "notes.mac", R"({"profilename":"not a macro"})");
  WriteText(scratch / "broken.mac", "{\"Events\": [");

  EXPECT_EQ(store.Import(scratch / "Fire.mac").name, "Fire");
  EXPECT_EQ(store.Import(scratch / "Fire.mac").name, "Fire_1");
  // The third import finds "Fire" and "Fire_1" taken, so the second suffix goes onto the latter.
  EXPECT_EQ(store.Import(scratch / "Fire.mac").name, "Fire_1_2");
  EXPECT_EQ(store.ReadEvents(2), (std::vector<MacroEvent>{{true, 1, 1, 65535}}));
  // Three kinds of failure give the same message: valid JSON without events, JSON that breaks off,
  // and a file that does not exist.
  for (const char* bad : {"notes.mac", "broken.mac", "missing.mac"}) {
    const MacroListOutcome o = store.Import(scratch / bad);
    EXPECT_FALSE(o.changed) << bad;
    EXPECT_EQ(o.message, macro_text::import_error) << bad;
  }
  EXPECT_FALSE(store.Import({}).changed);
  EXPECT_EQ(store.count(), 3u);

  // The exported copy still has the Delay of 70000 and the inner name "x"; the clamp to 65535 seen
  // above happens when events are read, not when the file is imported.
  ASSERT_TRUE(store.Export(0, scratch / "out.mac"));
  EXPECT_EQ(JsonFile::Read(scratch / "out.mac"), JsonFile::Read(scratch / "Fire.mac")) << "copied byte for byte";

  while (store.count() < kMaxMacros) ASSERT_TRUE(store.Add().changed);
  // At the limit both ways of adding are refused with the same message, and the count stays put.
  EXPECT_EQ(store.Add().message, macro_text::list_full);
  EXPECT_EQ(store.Import(scratch / "Fire.mac").message, macro_text::list_full);
  EXPECT_EQ(store.count(), kMaxMacros);
  // The folder holds the list and the entries' own files, nothing else (an
  // added macro gets its file with its first events); the imported Guid
  // "../y" named no file beside the folder.
  std::set<std::string> named{std::string(kMacroListFileName)};
  for (size_t i = 0; i < store.count(); ++i) {
    const std::optional<std::filesystem::path> file = store.file_of(i);
    // ASSERT, because the path is dereferenced on the next lines.
    ASSERT_TRUE(file) << i;
    EXPECT_EQ(file->parent_path(), folder) << i;
    named.insert(file->filename().string());
  }
  // A set merges equal names, so this size is reached just when all file names differ; the extra
  // one is the list file.
  EXPECT_EQ(named.size(), kMaxMacros + 1) << "every entry has a file name of its own";
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_TRUE(named.count(entry.path().filename().string())) << "a file no entry names: " << entry.path();
  for (size_t imported = 0; imported < 3; ++imported)
    EXPECT_TRUE(std::filesystem::exists(*store.file_of(imported))) << "import " << imported << " has its file";
  EXPECT_FALSE(std::filesystem::exists(scratch / "y.mac"));
}

}  // namespace
}  // namespace corvane
