// The picker's saved colours file: round trip, what a damaged file reads as,
// the shipped copy standing in for a missing user file, and the presets.
#include "lighting/colour_options.h"

#include <gtest/gtest.h>

#include "profile/json_file.h"
#include "profile/scratch_folder.h"
#include "test_paths.h"

namespace corvane::lighting {
namespace {

using testing::ScratchFolder;
using testing::WriteText;

// Most tests here go through real files: one of the save functions or a raw text write puts a file
// in a fresh ScratchFolder, and LoadColourOptions reads it back with a second path to fall back
// on. Where the layout on disk matters, the same file is also read as plain JSON, so a fault
// shared by writer and parser can't hide. The damaged-file cases skip the disk and hand their text
// to ParseColourOptions. The tests share only this path to the shipped copy, which they read and
// don't write.
const std::filesystem::path kShipped = std::filesystem::path(CORVANE_SOURCE_DATA_DIR) / kColourOptionFileName;

TEST(ColourOptions, SavedSlotsAndPresetIndexSurviveAWriteAndARead) {
  ScratchFolder scratch;
  const auto path = scratch / "colours.config";
  ColourOptions options;
  options.preset_index = 13;
  // Slots 0 and 19 are filled with a gap between them, so a writer that packed filled slots
  // together would fail on reading back. The text "1" is the marker that makes a slot count as
  // filled; the case marker_not_one shows that another value reads as empty.
  options.saved[0] = {0xFF00FF00, "1"};
  options.saved[19] = {0xFF123456, "1"};
  options.saved_index = 19;
  // Both sections go to the same path, so the second save has to merge into the file the first one
  // created.
  ASSERT_TRUE(SavePresetSection(path, options));
  ASSERT_TRUE(SaveSavedSection(path, options));

  // The second path names a file that doesn't exist, so whatever is read must come from the file
  // just saved.
  const ColourOptions back = LoadColourOptions(path, scratch / "no-shipped");
  EXPECT_EQ(back.preset_index, 13);
  EXPECT_EQ(back.saved[0], (SavedColour{0xFF00FF00, "1"}));
  EXPECT_EQ(back.saved[19], (SavedColour{0xFF123456, "1"}));
  EXPECT_FALSE(back.saved[5].filled());
  EXPECT_EQ(back.saved_index, -1) << "a picker opens with no slot selected";

  const Json::Value doc = JsonFile::Read(path)["coloroptioninfo"];
  EXPECT_EQ(doc["palletDialogcollectcoloroption"][0]["color"].asString(), "FF00FF00");
  EXPECT_EQ(doc["palletDialogcollectcoloroption"][19]["color"].asString(), "FF123456");
  // An empty slot is still written, as FFFFFFFF, which keeps the array position equal to the slot
  // number.
  EXPECT_EQ(doc["palletDialogcollectcoloroption"][1]["color"].asString(), "FFFFFFFF");
  // The selected slot does reach the disk as 19; it is the load that drops it and returns -1.
  EXPECT_EQ(doc["palletDialogcollectcoloroption_selectitem"].asInt(), 19);
  EXPECT_EQ(doc["palletDialogcoloroption"][16]["color"].asString(), "FF000000");
  EXPECT_EQ(doc["palletDialogcoloroption_selectitem"].asInt(), 13);
}

TEST(ColourOptions, SavingOneSectionKeepsTheOtherAsItIsOnDisk) {
  ScratchFolder scratch;
  const auto path = scratch / "colours.config";
  ColourOptions first;
  first.saved[3] = {0xFFABCDEF, "1"};
  ASSERT_TRUE(SaveSavedSection(path, first));
  // This object holds empty slots and stands for a second writer with a stale view. If
  // SavePresetSection wrote the whole struct, slot 3 would be lost here.
  ColourOptions other;  // knows nothing of slot 3
  other.preset_index = 7;
  ASSERT_TRUE(SavePresetSection(path, other));
  // The shipped copy is on offer but has no filled slot, so finding slot 3 also shows that a
  // readable user file isn't replaced.
  const ColourOptions back = LoadColourOptions(path, kShipped);
  EXPECT_EQ(back.saved[3], (SavedColour{0xFFABCDEF, "1"}));
  EXPECT_EQ(back.preset_index, 7);
}

// One damaged text and what it must read as. The name becomes the last part of the generated
// test's name, so it has to be unique and made of letters, digits and underscores.
struct DamagedCase {
  const char* name;
  const char* text;
  int preset_index;
  uint32_t slot0;
  bool slot0_filled;
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, ReadsAsEmptySlotsWhereUnreadable) {
  const DamagedCase& c = GetParam();
  const ColourOptions read = ParseColourOptions(JsonFile::Parse(c.text));
  EXPECT_EQ(read.preset_index, c.preset_index);
  EXPECT_EQ(read.saved[0].filled(), c.slot0_filled);
  EXPECT_EQ(read.saved[0].colour, c.slot0);
  // The cases describe slot 0 only, so the remaining slots must stay empty whatever the text
  // holds.
  for (std::size_t i = 1; i < kColourSlots; ++i) EXPECT_FALSE(read.saved[i].filled()) << i;
  EXPECT_EQ(read.saved_index, -1);
}

// An expected index of 4 is the default that stands in when the stored one is missing or unusable:
// 20, -1 and the text "9" all give 4, while 19 is kept. A slot needs a hex text of at most eight
// digits as well as the marker "1"; a bad one leaves that slot empty rather than failing the
// parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamagedCase{"not_json", "{ not json", 4, kEmptySlotColour, false},
        DamagedCase{"root_is_array", "[1,2]", 4, kEmptySlotColour, false},
        DamagedCase{"section_not_array", R"({"coloroptioninfo":{"palletDialogcollectcoloroption":7})", 4,
                    kEmptySlotColour, false},
        DamagedCase{"colour_not_hex", R"({"coloroptioninfo":{"palletDialogcollectcoloroption":[{"color":"ZZ00FF00","UserData":"1"}]}})",
                    4, kEmptySlotColour, false},
        DamagedCase{"colour_too_long", R"({"coloroptioninfo":{"palletDialogcollectcoloroption":[{"color":"1FF00FF00","UserData":"1"}]}})",
                    4, kEmptySlotColour, false},
        DamagedCase{"colour_a_number", R"({"coloroptioninfo":{"palletDialogcollectcoloroption":[{"color":16711680,"UserData":"1"}]}})",
                    4, kEmptySlotColour, false},
        DamagedCase{"marker_not_one", R"({"coloroptioninfo":{"palletDialogcollectcoloroption":[{"color":"FF00FF00","UserData":"0"}]}})",
                    4, kEmptySlotColour, false},
        DamagedCase{"entry_not_object", R"({"coloroptioninfo":{"palletDialogcollectcoloroption":["FF00FF00"]}})", 4,
                    kEmptySlotColour, false},
        DamagedCase{"preset_index_too_big", R"({"coloroptioninfo":{"palletDialogcoloroption_selectitem":20}})", 4,
                    kEmptySlotColour, false},
        DamagedCase{"preset_index_negative", R"({"coloroptioninfo":{"palletDialogcoloroption_selectitem":-1}})", 4,
                    kEmptySlotColour, false},
        DamagedCase{"preset_index_text", R"({"coloroptioninfo":{"palletDialogcoloroption_selectitem":"9"}})", 4,
                    kEmptySlotColour, false},
        DamagedCase{"lower_case_hex_and_short_array",
                    R"({"coloroptioninfo":{"palletDialogcoloroption_selectitem":19,"palletDialogcollectcoloroption":[{"color":"ff00ff00","UserData":"1"}]}})",
                    19, 0xFF00FF00, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColourOptions, MissingUserFileIsReplacedByTheShippedCopy) {
  ScratchFolder scratch;
  const auto path = scratch / "colours.config";
  const ColourOptions read = LoadColourOptions(path, kShipped);
  // Checks the returned options; the next line checks the file, because the load has to do both in
  // one call.
  EXPECT_EQ(read, ParseColourOptions(JsonFile::Read(kShipped)));
  EXPECT_EQ(JsonFile::Read(path), JsonFile::Read(kShipped)) << "the shipped copy is written to the user's path";
}

TEST(ColourOptions, UnreadableUserFileIsReplacedAndWithoutAnyFileNothingIsWritten) {
  ScratchFolder scratch;
  const auto path = scratch / "colours.config";
  WriteText(path, "garbage");
  LoadColourOptions(path, kShipped);
  // Reading gives null for text that isn't JSON, so a non-null document means the garbage was
  // overwritten.
  EXPECT_FALSE(JsonFile::Read(path).isNull());

  const auto nowhere = scratch / "none.config";
  // With neither file to read, the caller gets default options and the load must not create a file
  // from them.
  EXPECT_EQ(LoadColourOptions(nowhere, scratch / "no-shipped"), ColourOptions{});
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(ColourOptions, ShippedFileCarriesThePickersPresetsAndEmptySlots) {
  const Json::Value doc = JsonFile::Read(kShipped)["coloroptioninfo"];
  // An assertion that stops the test, since the loop below compares entry by entry up to this
  // count. The shipped file and kPresetColours must agree in order too, so a change to one needs
  // the same change in the other.
  ASSERT_EQ(doc["palletDialogcoloroption"].size(), kColourSlots);
  for (Json::ArrayIndex i = 0; i < kColourSlots; ++i)
    EXPECT_EQ(doc["palletDialogcoloroption"][i]["color"].asString(), ColourHex(kPresetColours[i])) << i;
  const ColourOptions read = ParseColourOptions(JsonFile::Read(kShipped));
  for (const SavedColour& slot : read.saved) EXPECT_FALSE(slot.filled());
}

TEST(ColourOptions, HexTextAndArgb) {
  EXPECT_EQ(ColourHex(0xFFFF0000), "FFFF0000");
  EXPECT_EQ(ColourHex(0x0000000A), "0000000A");
  EXPECT_EQ(ParseColourHex("FF00FF00"), 0xFF00FF00u);
  EXPECT_EQ(ParseColourHex("a"), 0xAu);
  // The parser takes one to eight hex digits and nothing else: no sign, prefix or trailing space.
  // Nine digits are refused because they don't fit in 32 bits.
  for (const char* bad : {"", "-1", "0x12", "FF00FF00 ", "123456789"}) EXPECT_FALSE(ParseColourHex(bad)) << bad;
  // The alpha byte is filled in as FF, so 255, 0, 128 becomes FF FF 00 80.
  EXPECT_EQ(ArgbOf(255, 0, 128), 0xFFFF0080u);
}

}  // namespace
}  // namespace corvane::lighting
