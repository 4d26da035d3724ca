// The music style window's four named colour styles, kept in
// "AudioFile.json" in the user folder: {"AudioLightInfo": {"nAudioStyle",
// "nStyleName1".."nStyleName4", "nStyleR0".."nStyleB3"}}.
#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "lighting/lighting_tables.h"

namespace corvane::lighting::music {

inline constexpr const char* kAudioStyleFileName = "AudioFile.json";
// The name a style gets back when its name is left empty: first to fourth group.
inline constexpr std::array<const char*, 4> kDefaultStyleNames = {"第一组", "第二组", "第三组", "第四组"};

struct AudioStyleSet {
  uint8_t selected = 0;  // 0..3
  std::array<std::string, 4> names{kDefaultStyleNames[0], kDefaultStyleNames[1], kDefaultStyleNames[2], kDefaultStyleNames[3]};
  std::array<Rgb, 4> colours{};
  bool operator==(const AudioStyleSet&) const = default;
};

// Reads the set; absent or malformed values take the defaults (a selected
// style outside 0..3 gives 0, colours are clamped to 0..255, an empty name
// gives the style's default name).
AudioStyleSet ReadAudioStyles(const std::filesystem::path& path);
// The same from the file's document.
AudioStyleSet ParseAudioStyles(const Json::Value& root);
// Writes the set atomically; false when the file could not be written.
bool WriteAudioStyles(const AudioStyleSet& set, const std::filesystem::path& path);
// The user's file, restored from the shipped copy when it is missing or not
// valid JSON. Returns what the user file now holds.
AudioStyleSet LoadUserAudioStyles(const std::filesystem::path& user_file, const std::filesystem::path& shipped_file);
// A style's name after its edit lost the focus: empty gives the default.
std::string StyleNameAfterEdit(size_t style, const std::string& text);

}  // namespace corvane::lighting::music
