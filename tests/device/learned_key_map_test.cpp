// The kept key map's file: what is read back, and that anything malformed or
// not fitting the device gives no map (the map is then built from the table).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "device/discovery_rig.h"
#include "device/learned_key_map.h"

namespace corvane {
namespace {

// The first three numbers appear in the file's key as "320F:511B/4". A map for this model has
// three entries, each from 0 to 3 or 0xFF.
constexpr KeyMapModel kModel{0x320F, 0x511B, 4, 3, 0xFF};

TEST(LearnedKeyMap, KeptPerModelAndReadBack) {
  test::ScratchHome home;
  const std::filesystem::path file = home.path / "keyboard" / kLearnedKeyMapFileName;
  EXPECT_EQ(read_learned_key_map(file, kModel), std::nullopt) << "no file yet";
  EXPECT_EQ(settle_key_map(file, kModel, {2, 0xFF, 0}), (std::vector<uint8_t>{2, 0xFF, 0})) << "learned now";
  EXPECT_EQ(settle_key_map(file, kModel, {0xFF, 0xFF, 1}), (std::vector<uint8_t>{2, 0xFF, 0}))
      << "a later table does not replace what was learned";
  KeyMapModel other = kModel;
  other.pid = 0x221C;
  EXPECT_EQ(settle_key_map(file, other, {1, 1, 1}), (std::vector<uint8_t>{1, 1, 1})) << "each model its own";
  // Adding the other model's map rewrote nothing here: both share one file under different keys.
  EXPECT_EQ(read_learned_key_map(file, kModel), (std::vector<uint8_t>{2, 0xFF, 0}));
}

TEST(LearnedKeyMap, MalformedOrUnfittingFilesGiveNoMap) {
  test::ScratchHome home;
  const std::filesystem::path file = home.path / kLearnedKeyMapFileName;
  // One bad entry rejects the whole map. The rows cover wrong types, two or four entries where
  // three are needed, the value 4, and a key ending in 5 that belongs to another model.
  const std::string cases[] = {
      "",
      "not json",
      "[1, 2, 3]",
      R"({"320F:511B/4": "1,2,3"})",
      R"({"320F:511B/4": [1, 2]})",
      R"({"320F:511B/4": [1, 2, 3, 0]})",
      R"({"320F:511B/4": [1, 2, 4]})",
      R"({"320F:511B/4": [1, -1, 0]})",
      R"({"320F:511B/4": [1, 2.5, 0]})",
      R"({"320F:511B/4": [1, null, 0]})",
      R"({"320F:511B/5": [1, 2, 3]})",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // Opening the stream empties the file and the end of the statement closes it, so each row is
    // read alone.
    std::ofstream(file) << text;
    EXPECT_EQ(read_learned_key_map(file, kModel), std::nullopt);
  }
  std::ofstream(file) << R"({"320F:511B/4": [3, 255, 0]})";
  // The same path now gives a map, so the refusals above came from the contents.
  EXPECT_EQ(read_learned_key_map(file, kModel), (std::vector<uint8_t>{3, 0xFF, 0}));
}

}  // namespace
}  // namespace corvane
