// The music style window's file: read with defaults for what is missing or
// wrong, written whole, restored from the shipped copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lighting/music/audio_style_file.h"

namespace corvane::lighting::music {
namespace {

// Checks how a set of audio styles survives its JSON file: bad values turn into defaults, a
// written set reads back equal, and an unreadable user file is replaced by the shipped one.
// Scratch gives each test a directory that exists as long as the object does, and the tests build
// their files inside it.
struct Scratch {
  Scratch() { std::filesystem::create_directories(dir); }
  ~Scratch() { std::filesystem::remove_all(dir); }
  std::filesystem::path file(const std::string& name, const std::string& text) const {
    const auto p = dir / name;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // path is returned. An existing file of that name is overwritten.
    std::ofstream(p) << text;
    return p;
  }
  // The process id keeps test processes running at the same time out of each other's directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("corvane-audio-styles-" + std::to_string(::getpid()));
};

TEST(AudioStyles, MalformedValuesTakeTheDefaults) {
  Scratch s;
  struct Case {
    const char* text;
    uint8_t selected;
    std::string name3;
    Rgb colour1;
  };
  // Fields are repaired one by one, as the last case shows: selection 9 falls back to 0, an empty
  // name gets its default, 300 becomes 255, -4 becomes 0 and the string "x" counts as 0.
  const std::vector<Case> cases = {
      {"", 0, "第三组", {}},
      {"not json", 0, "第三组", {}},
      {R"([1, 2])", 0, "第三组", {}},
      {R"({"AudioLightInfo": 7})", 0, "第三组", {}},
      {R"({"AudioLightInfo": {"nAudioStyle": 2, "nStyleName3": "Bass", "nStyleR1": 10, "nStyleG1": 20, "nStyleB1": 30}})", 2, "Bass", {10, 20, 30}},
      {R"({"AudioLightInfo": {"nAudioStyle": 9, "nStyleName3": "", "nStyleR1": 300, "nStyleG1": -4, "nStyleB1": "x"}})", 0, "第三组", {255, 0, 0}},
  };
  for (const Case& c : cases) {
    const AudioStyleSet set = ReadAudioStyles(s.file("a.json", c.text));
    EXPECT_EQ(set.selected, c.selected) << c.text;
    // The file numbers names from one and colours from zero: nStyleName3 is names[2], while
    // nStyleR1 belongs to colours[1].
    EXPECT_EQ(set.names[2], c.name3) << c.text;
    EXPECT_EQ(set.colours[1], c.colour1) << c.text;
  }
  EXPECT_EQ(ReadAudioStyles(s.dir / "absent.json"), AudioStyleSet{});
}

TEST(AudioStyles, WrittenSetsReadBackAndMissingUserFilesComeFromTheShippedCopy) {
  Scratch s;
  AudioStyleSet set;
  set.selected = 3;
  set.names = {"a", "b", "c", "d"};
  set.colours = {Rgb{1, 2, 3}, Rgb{4, 5, 6}, Rgb{7, 8, 9}, Rgb{255, 0, 128}};
  const auto shipped = s.dir / "shipped.json";
  ASSERT_TRUE(WriteAudioStyles(set, shipped));
  EXPECT_EQ(ReadAudioStyles(shipped), set);

  for (const char* broken : {"", "{broken"}) {
    // Written anew in each round, because the load in the previous round left a valid copy in the
    // same file.
    const auto user = s.file("user.json", broken);
    EXPECT_EQ(LoadUserAudioStyles(user, shipped), set) << broken;
    EXPECT_EQ(ReadAudioStyles(user), set) << "the shipped copy was written to the user file";
  }
  AudioStyleSet mine = set;
  // Differs from the shipped set in the selection, so a load that wrongly took the shipped copy
  // would be noticed.
  mine.selected = 1;
  const auto user = s.dir / "mine.json";
  ASSERT_TRUE(WriteAudioStyles(mine, user));
  EXPECT_EQ(LoadUserAudioStyles(user, shipped), mine) << "a valid user file is kept";
}

TEST(AudioStyles, AnEmptiedNameGetsItsDefaultBack) {
  // The index counts from zero, so 2 yields the third default name.
  EXPECT_EQ(StyleNameAfterEdit(2, ""), "第三组");
  EXPECT_EQ(StyleNameAfterEdit(0, ""), "第一组");
  EXPECT_EQ(StyleNameAfterEdit(1, "Mine"), "Mine");
}

}  // namespace
}  // namespace corvane::lighting::music
