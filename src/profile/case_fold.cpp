#include "profile/case_fold.h"

#include <algorithm>
#include <cstdint>

#include "profile/case_fold_table.h"

namespace corvane {
namespace {

using case_fold_data::FoldRun;
using case_fold_data::kFoldRuns;

constexpr char32_t kRawByteBase = 0xDC00;

// Length of the valid UTF-8 sequence at the start of `s` and its code point,
// or 0 when the first byte does not start one.
std::size_t DecodeOne(std::string_view s, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, out = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, out = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, out = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    out = (out << 6) | (b & 0x3F);
  }
  const bool surrogate = out >= 0xD800 && out <= 0xDFFF;
  if (out < min || out > 0x10FFFF || surrogate) return 0;  // overlong or not a character
  return len;
}

}  // namespace

char32_t FoldCase(char32_t c) {
  // The last run starting at or before c.
  const auto after = std::upper_bound(kFoldRuns.begin(), kFoldRuns.end(), c,
                                      [](char32_t value, const FoldRun& run) { return value < run.first; });
  if (after == kFoldRuns.begin()) return c;
  const FoldRun& run = *(after - 1);
  if (c > run.last || (c - run.first) % run.stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + run.delta);
}

std::u32string FoldedText(std::string_view utf8) {
  std::u32string folded;
  folded.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    std::size_t len = DecodeOne(utf8, c);
    if (len == 0) {
      folded.push_back(kRawByteBase + static_cast<unsigned char>(utf8[0]));  // not a letter: no folding
      len = 1;
    } else {
      folded.push_back(FoldCase(c));
    }
    utf8.remove_prefix(len);
  }
  return folded;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) { return FoldedText(a) == FoldedText(b); }

}  // namespace corvane
