/*
 * Generates, shortens and checks macro names against a list supplied by the caller. Every
 * uniqueness test goes through the same case-blind comparison, so generated names and renames
 * follow one rule.
 */
#include "macro/macro_names.h"

#include <algorithm>
#include <cctype>

namespace corvane {

bool same_macro_name(std::string_view a, std::string_view b) {
  // The size test must come first, because std::equal reads as many bytes from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool macro_name_taken(std::string_view name, std::span<const std::string> names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return same_macro_name(n, name); });
}

std::string new_macro_name(std::span<const std::string> names) {
  // Ends because the list is finite and each number gives a different name.
  for (size_t n = 1;; ++n) {
    std::string name = "macro_" + std::to_string(n);
    if (!macro_name_taken(name, names)) return name;
  }
}

std::string clamp_macro_name(std::string_view name) {
  if (name.size() <= kMaxMacroNameBytes) return std::string(name);
  // name[end] is the first byte cut off; while it continues a character, the cut moves back. A
  // three-byte character starting at byte 63 is dropped whole, leaving 63 bytes.
  size_t end = kMaxMacroNameBytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;  // continuation byte
  return std::string(name.substr(0, end));
}

std::string import_macro_name(std::string_view base, std::span<const std::string> names) {
  std::string name = clamp_macro_name(base);
  for (size_t n = 1; macro_name_taken(name, names); ++n) name += "_" + std::to_string(n);
  return name;
}

std::string trim_macro_name(std::string_view name) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  return std::string(name);
}

RenameCheck check_macro_rename(std::string_view name, std::span<const std::string> names) {
  if (trim_macro_name(name).empty()) return {true, {}};
  if (name.find('&') != std::string_view::npos) return {true, macro_text::name_has_ampersand};
  // Compared in its cut form, so a name differing from a 64-byte one only past that length is in
  // use. The macro's own present name also counts if the list holds it.
  if (macro_name_taken(clamp_macro_name(name), names)) return {true, macro_text::name_in_use};
  return {};
}

}  // namespace corvane
