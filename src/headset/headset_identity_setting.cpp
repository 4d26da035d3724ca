/*
 * Reads the headset's USB identity from an INI text, starting from a default HeadsetIdentity and
 * replacing just the fields that have a valid value. The loader finds the settings file, reads it
 * whole and hands the text to the parser, which works line by line and skips what it does not
 * understand.
 */
#include "headset/headset_identity_setting.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/paths.h"

namespace corvane {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole text must be one number of at most 0xFFFF: "0x0d8c" gives 3468, while an empty text,
// "3 ;x", "-1" and "70000" give none. A bare "0x" is too short for the prefix test and fails as
// decimal at the x.
std::optional<uint16_t> parse_number(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

HeadsetIdentity parse_headset_identity(std::string_view ini_text) {
  HeadsetIdentity id;
  bool in_section = false;
  size_t start = 0;
  while (start <= ini_text.size()) {
    size_t end = ini_text.find('\n', start);
    // Without this, a last line lacking a newline would make end + 1 wrap to 0 and the loop start
    // over.
    if (end == std::string_view::npos) end = ini_text.size();
    const std::string_view line = trim(ini_text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // The match is exact and case-sensitive, and any other section header ends the section. When
      // a key is repeated, the last valid value wins.
      in_section = line == "[Headset]";
      continue;
    }
    const size_t eq = line.find('=');
    if (!in_section || eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq));
    const std::optional<uint16_t> value = parse_number(trim(line.substr(eq + 1)));
    if (!value) continue;
    if (key == "Vendor") id.vid = *value;
    if (key == "Product") id.pid = *value;
    if (key == "Interface") id.interface_number = *value;
    if (key == "Collection") id.collection = *value;
    if (key == "UsagePage") id.usage_page = *value;
    if (key == "Usage") id.usage = *value;
  }
  return id;
}

std::filesystem::path program_settings_file() {
  std::filesystem::path base;
  // A variable set to an empty string counts as unset. With neither variable usable the path is
  // empty, which the loader answers with the default identity.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return base / std::string(paths::kProductName) / "corvane.ini";
}

HeadsetIdentity load_headset_identity_setting() {
  const std::filesystem::path file = program_settings_file();
  std::ifstream in(file, std::ios::binary);
  if (file.empty() || !in) return HeadsetIdentity{};
  std::ostringstream text;
  text << in.rdbuf();
  return parse_headset_identity(text.str());
}

}  // namespace corvane
