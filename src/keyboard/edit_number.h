// Numbers typed into the pages' edit boxes: decimal, read up to the first
// character that is not a digit, so an empty box or one holding text reads as
// 0. Values beyond the range of int stop at its ends instead of wrapping.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

int parse_edit_number(std::string_view text);

// The number clamped to lo..hi.
int parse_edit_number(std::string_view text, int lo, int hi);

std::string edit_text(int value);

}  // namespace corvane
