// Checks of corvane-ctl's numeric values that tell the range a value must
// lie in. CLI::Range does so for a closed range; a value with no upper
// limit would print the largest double as its end.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace corvane::cli {

// A whole number of at least `min`.
inline CLI::Validator AtLeast(int min) {
  const std::string range = std::to_string(min) + " or more";
  return CLI::Validator(
      [min, range](std::string& text) {
        int value = 0;
        if (CLI::detail::lexical_cast(text, value) && value >= min) return std::string();
        return "Value " + text + " is not a whole number of " + range;
      },
      "INT " + range);
}

}  // namespace corvane::cli
