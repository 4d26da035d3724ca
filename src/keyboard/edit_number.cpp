/*
 * Reads edit box text as an int in one pass that skips leading blanks, takes one optional sign and
 * stops at the first non-digit; the bounded overload clamps that result.
 */
#include "keyboard/edit_number.h"

#include <algorithm>
#include <climits>

namespace corvane {

int parse_edit_number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) {  // saturate; the rest of the digits cannot bring it back
      // One past INT_MAX, so that negation can still reach INT_MIN: "-2147483648" stops here and
      // comes out exact.
      value = static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int parse_edit_number(std::string_view text, int lo, int hi) { return std::clamp(parse_edit_number(text), lo, hi); }

std::string edit_text(int value) { return std::to_string(value); }

}  // namespace corvane
