// The keyboard's layout file: what it places, what it skips, and the plain
// grid when it cannot be used; and the shipped file drawn as the keyboard is
// built.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keyboard/key_layout.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "profile/scratch_folder.h"
#include "test_paths.h"

namespace corvane {
namespace {

// Positions index both layout.keys and kKeyboardDefaults. They run in rows of 21, so kLetterA = 64
// is 3 * 21 + 1: row 3, column 1.
constexpr size_t kEsc = 0, kF1 = 1, kF2 = 2, kF3 = 3, kBackspace = 34, kCaps = 63, kEnter = 75;
constexpr size_t kSpace = 108, kNumEnter = 118, kNumPlus = 119, kNum0 = 116, kLetterA = 64;
// A position inside the range that holds no key; a file entry for it is ignored.
constexpr size_t kNoKeyPosition = 18;

// The comparisons are strict, so keys that only touch do not overlap: a key from x 0 to 2 and one
// starting at x 2 fail the test 2 < 2.
bool Overlap(const KeyCap& a, const KeyCap& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What every layout must be, whatever the file held: each key once, no two
// keys covering each other, all inside the picture's extent.
void ExpectDrawable(const KeyboardLayout& layout, const std::string& where) {
  for (size_t p = 0; p < kLaidOutPositions; ++p) {
    const bool key = !is_no_key(kKeyboardDefaults[p]);
    // Presence must match in both directions: a key without a cap fails, and so does a cap at an
    // empty position. ASSERT also keeps the dereference below from reading an empty optional.
    ASSERT_EQ(layout.keys[p].has_value(), key) << where << ": position " << p;
    if (!key) continue;
    const KeyCap& cap = *layout.keys[p];
    EXPECT_LE(cap.x + cap.width, layout.width) << where << ": position " << p;
    EXPECT_LE(cap.y + cap.height, layout.height) << where << ": position " << p;
    // Starting at p + 1 compares each pair once and never a key with itself.
    for (size_t q = p + 1; q < kLaidOutPositions; ++q) {
      if (layout.keys[q]) {
        EXPECT_FALSE(Overlap(cap, *layout.keys[q])) << where << ": positions " << p << " and " << q;
      }
    }
  }
}

TEST(KeyboardLayout, TheFileIsUsedAsFarAsItCanBeAndThePlainGridStandsInForTheRest) {
  // The row under the placed keys that takes the keys the file left out.
  const auto spare = [](double height, double x) { return KeyCap{x, height + 0.25, 1, 1}; };
  // caps lists just the positions a case is about; ExpectDrawable covers the rest of the layout.
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file
    bool from_file;
    std::vector<std::pair<size_t, KeyCap>> caps;
  };
  // The plain grid puts position p at column p % 21 and row p / 21, so Space, 108, lands at x 3, y
  // 5. That is why its extent is 21 by 6.
  const KeyboardLayout grid = PlainKeyGrid();
  // One usable entry is enough for from_file to be true; keys without one go to the spare row in
  // position order. In "entries lacking fields", F1 ends lowest at 0.5 + 1 = 1.5, so the spare row
  // starts at y 1.75 with F2 at x 0 and F3 at x 1. In the last case the first entry for Esc wins
  // over the second, F1 at 1.5, 1.5 runs into the 2 by 2 Esc and moves to the spare row, and F2
  // stays because it only touches Esc.
  const std::vector<Case> cases = {
      {"no file", std::nullopt, false, {{kEsc, {0, 0, 1, 1}}, {kLetterA, {1, 3, 1, 1}}, {kSpace, {3, 5, 1, 1}}}},
      {"empty file", "", false, {{kEsc, {0, 0, 1, 1}}}},
      {"not JSON", R"({"Keys": [ {"Position": 0,)", false, {{kEsc, {0, 0, 1, 1}}}},
      {"no key list", R"({"Keys": {"Position": 0, "X": 5, "Y": 0, "Width": 1, "Height": 1}})", false,
       {{kEsc, {0, 0, 1, 1}}}},
      {"no usable entry",
       R"({"Keys": [1, "Esc", null,
                    {"Position": 200, "X": 0, "Y": 0, "Width": 1, "Height": 1},
                    {"Position": 18, "X": 0, "Y": 0, "Width": 1, "Height": 1},
                    {"Position": 0, "X": -1, "Y": 0, "Width": 1, "Height": 1},
                    {"Position": 0, "X": "1", "Y": 0, "Width": 1, "Height": 1},
                    {"Position": 0, "X": 0, "Y": 0, "Width": 0, "Height": 1},
                    {"Position": 0, "X": 0, "Y": 0, "Width": 40, "Height": 1},
                    {"Position": 0, "X": 1000, "Y": 0, "Width": 1, "Height": 1},
                    {"Position": 1.5, "X": 0, "Y": 0, "Width": 1, "Height": 1}]})",
       false, {{kEsc, {0, 0, 1, 1}}, {kF1, {1, 0, 1, 1}}}},
      {"entries lacking fields",
       R"({"Keys": [{"Position": 0, "X": 0, "Y": 0, "Width": 1.5, "Height": 1},
                    {"Position": 1, "X": 2, "Y": 0.5, "Width": 1, "Height": 1},
                    {"Position": 2, "X": 3, "Y": 0, "Height": 1},
                    {"X": 4, "Y": 0, "Width": 1, "Height": 1}]})",
       true, {{kEsc, {0, 0, 1.5, 1}}, {kF1, {2, 0.5, 1, 1}}, {kF2, spare(1.5, 0)}, {kF3, spare(1.5, 1)}}},
      {"a key given twice, keys overlapping, keys touching",
       R"({"Keys": [{"Position": 0, "X": 0, "Y": 0, "Width": 2, "Height": 2},
                    {"Position": 0, "X": 8, "Y": 0, "Width": 1, "Height": 1},
                    {"Position": 1, "X": 1.5, "Y": 1.5, "Width": 1, "Height": 1},
                    {"Position": 2, "X": 2, "Y": 0, "Width": 1, "Height": 2}]})",
       true, {{kEsc, {0, 0, 2, 2}}, {kF1, spare(2, 0)}, {kF2, {2, 0, 1, 2}}, {kF3, spare(2, 1)}}},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, so "no file" cannot find the file of another case.
    testing::ScratchFolder folder;
    const std::filesystem::path path = folder / "keyboard_layout.json";
    // An empty string still writes a file, which keeps "empty file" distinct from "no file".
    if (c.text) testing::WriteText(path, *c.text);
    const KeyboardLayout layout = ReadKeyboardLayout(path);
    EXPECT_EQ(layout.from_file, c.from_file) << c.name;
    if (!c.from_file) {
      // Comparing the full set of keys shows that a rejected file leaves none of its own
      // placements behind.
      EXPECT_EQ(layout.keys, grid.keys) << c.name;
      EXPECT_EQ(layout.width, 21) << c.name;
      EXPECT_EQ(layout.height, 6) << c.name;
    }
    for (const auto& [position, cap] : c.caps) {
      ASSERT_TRUE(layout.keys[position]) << c.name << ": position " << position;
      EXPECT_EQ(*layout.keys[position], cap) << c.name << ": position " << position << " at " << layout.keys[position]->x
                                             << ", " << layout.keys[position]->y;
    }
    ExpectDrawable(layout, c.name);
  }
}

TEST(KeyboardLayout, TheShippedFileDrawsTheKeyboardAsItIsBuilt) {
  const std::filesystem::path path = std::filesystem::path(CORVANE_SOURCE_DATA_DIR) / kKeyboardLayoutFileName;
  const KeyboardLayout layout = ReadKeyboardLayout(path);
  // The plain grid would pass ExpectDrawable as well, so a shipped file that was rejected has to
  // be caught here.
  ASSERT_TRUE(layout.from_file);
  ExpectDrawable(layout, "shipped");
  // The file places every key itself: none is left for the spare row.
  const Json::Value document = JsonFile::Read(path);
  const Json::Value* entries = json::find_array(document, "Keys");
  ASSERT_NE(entries, nullptr);
  size_t keys = 0;
  for (size_t p = 0; p < kLaidOutPositions; ++p) keys += is_no_key(kKeyboardDefaults[p]) ? 0 : 1;
  EXPECT_EQ(entries->size(), keys);

  const KeyCap a = *layout.keys[kLetterA];
  EXPECT_EQ(a.width, 1);
  // These sizes tell the real shapes from the 1 by 1 caps of the plain grid.
  EXPECT_EQ(layout.keys[kBackspace]->width, 2);
  EXPECT_GT(layout.keys[kCaps]->width, 1.5);
  EXPECT_GT(layout.keys[kEnter]->width, 2);
  EXPECT_GT(layout.keys[kSpace]->width, 5);
  EXPECT_EQ(layout.keys[kNum0]->width, 2);
  EXPECT_EQ(layout.keys[kNumPlus]->height, 2);
  EXPECT_EQ(layout.keys[kNumEnter]->height, 2);
  EXPECT_FALSE(layout.keys[kNoKeyPosition]);
  // The Esc row stands apart from the digits; the rows of the main block
  // end where Backspace, Enter and the right Shift end.
  EXPECT_GT(layout.keys[kLetterA - 42]->y - layout.keys[kEsc]->y, 1);  // the digit 1's row
  // The right edge of Backspace is the reference for the main block. The edges are compared
  // exactly, so x and width in the file must add up to the same double in each of the three rows.
  const double main_right = layout.keys[kBackspace]->x + layout.keys[kBackspace]->width;
  EXPECT_EQ(layout.keys[kEnter]->x + layout.keys[kEnter]->width, main_right);
  EXPECT_EQ(layout.keys[95]->x + layout.keys[95]->width, main_right);  // the right Shift
}

}  // namespace
}  // namespace corvane
