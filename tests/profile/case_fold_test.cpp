/*
 * Checks case-insensitive comparison of UTF-8 names and the table of code point runs behind the
 * folding. One group compares whole strings in both directions, one folds single code points, and
 * one walks the table for the ordering its entries must keep. Malformed bytes must not be mistaken
 * for letters.
 */
#include "profile/case_fold.h"

#include <gtest/gtest.h>

#include <string>

#include "profile/case_fold_table.h"

namespace corvane {
namespace {

struct NameCase {
  const char* name;
  std::string a;
  std::string b;
  bool same;
};

class SameNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SameNameTest, FoldsLetterCaseOfEveryScript) {
  EXPECT_EQ(SameNameIgnoringCase(GetParam().a, GetParam().b), GetParam().same);
  // Swapping the arguments catches a comparison that folds just one side.
  EXPECT_EQ(SameNameIgnoringCase(GetParam().b, GetParam().a), GetParam().same);
}

// The split literals stop a hex escape from swallowing the next letter, as d and D are hex digits
// too. In the malformed cases, 0xC3 and 0xE3 would match if lone bytes were read as Latin-1
// letters, and 0xC1 0x81 would decode to (1 << 6) | 1 = 0x41, the letter A, if overlong forms were
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Names, SameNameTest,
    ::testing::Values(NameCase{"ascii", "Profile1", "PROFILE1", true},
                      NameCase{"latin1_umlaut", "\xC3\xA4pfel", "\xC3\x84pfel", true},            // äpfel / Äpfel
                      NameCase{"umlaut_is_not_plain_a", "\xC3\xA4pfel", "apfel", false},
                      NameCase{"latin_extended_a", "\xC5\x82\xC3\xB3""d\xC5\xBA", "\xC5\x81\xC3\x93""D\xC5\xB9", true},  // łódź / ŁÓDŹ
                      NameCase{"cyrillic", "\xD0\xBF\xD1\x80\xD0\xBE", "\xD0\x9F\xD0\xA0\xD0\x9E", true},  // про / ПРО
                      NameCase{"greek_final_sigma", "\xCF\x82", "\xCE\xA3", true},                       // ς / Σ
                      NameCase{"kelvin_sign", "\xE2\x84\xAA", "k", true},                                 // K / k
                      NameCase{"titlecase_digraph", "\xC7\x85", "\xC7\x84", true},                        // ǅ / Ǆ
                      NameCase{"fullwidth", "\xEF\xBD\x81", "\xEF\xBC\xA1", true},                        // ａ / Ａ
                      NameCase{"deseret_four_bytes", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true},       // 𐐀 / 𐐨
                      NameCase{"different_letters", "\xD0\xB0", "a", false},                              // Cyrillic а / Latin a
                      NameCase{"cjk_unchanged", "\xE9\x85\x8D\xE7\xBD\xAE", "\xE9\x85\x8D\xE7\xBD\xAE", true},
                      NameCase{"prefix_is_not_equal", "Work", "Work2", false},
                      NameCase{"same_malformed", "a\xC3", "A\xC3", true},
                      NameCase{"different_malformed", "\xC3", "\xE3", false},
                      NameCase{"overlong_is_not_the_letter", "\xC1\x81", "A", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseFoldTable, RunsAreSortedAndApart) {
  const auto& runs = case_fold_data::kFoldRuns;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_LE(runs[i].first, runs[i].last) << i;
    EXPECT_GE(runs[i].stride, 1) << i;
    // The last code point has to be reached by whole strides: from 0x100 to 0x12E by 2, the
    // distance 0x2E leaves no remainder.
    EXPECT_EQ((runs[i].last - runs[i].first) % runs[i].stride, 0u) << i;
    if (i > 0) {
      // Strictly less, so that no code point can belong to two runs.
      EXPECT_LT(runs[i - 1].last, runs[i].first) << i;
    }
  }
}

struct FoldCase1 {
  char32_t in;
  char32_t out;
};

class FoldOneTest : public ::testing::TestWithParam<FoldCase1> {};

// Code points at the ends of runs and in their gaps (stride-2 runs fold only
// every other code point).
TEST_P(FoldOneTest, OneCodePoint) { EXPECT_EQ(FoldCase(GetParam().in), GetParam().out); }

// '@' and '[' stand directly beside A to Z and must stay put. 0x00D7 is the multiplication sign
// among the Latin-1 capitals, and 0x1E9E folds to the single 0x00DF because the result is one code
// point, not "ss".
INSTANTIATE_TEST_SUITE_P(Points, FoldOneTest,
                         ::testing::Values(FoldCase1{U'@', U'@'}, FoldCase1{U'A', U'a'}, FoldCase1{U'Z', U'z'},
                                           FoldCase1{U'[', U'['}, FoldCase1{U'a', U'a'}, FoldCase1{0x0100, 0x0101},
                                           FoldCase1{0x0101, 0x0101}, FoldCase1{0x012E, 0x012F},
                                           FoldCase1{0x00D7, 0x00D7}, FoldCase1{0x00DF, 0x00DF},
                                           FoldCase1{0x1E9E, 0x00DF}, FoldCase1{0x10FFFF, 0x10FFFF},
                                           FoldCase1{0x0000, 0x0000}));

}  // namespace
}  // namespace corvane
