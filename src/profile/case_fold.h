#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Unicode simple case folding of one code point ('Ä' -> 'ä', 'Σ' and 'ς' ->
// 'σ', Kelvin sign -> 'k'); code points without a folding are returned as
// they are.
char32_t FoldCase(char32_t c);

// The UTF-8 text decoded and case-folded. A byte that does not start a valid
// UTF-8 sequence stands for itself (as U+DC00 + byte), so two different
// malformed names never fold to the same text.
std::u32string FoldedText(std::string_view utf8);

// Whether two UTF-8 names are one name when letter case is ignored.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace corvane
