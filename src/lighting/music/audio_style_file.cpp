/*
 * Converts the four music colour styles between their JSON document and AudioStyleSet. Parsing
 * starts from a default set and replaces what the document gives, so callers get a usable set from
 * any input. Loading goes through the user's file and falls back to the shipped one.
 */
#include "lighting/music/audio_style_file.h"

#include <algorithm>

#include "profile/json_access.h"
#include "profile/json_file.h"

namespace corvane::lighting::music {
namespace {

// Clamped while still 64 bits wide: 300 becomes 255, where a bare cast would give 44.
uint8_t channel(const Json::Value& info, const std::string& key) {
  return static_cast<uint8_t>(std::clamp<int64_t>(json::int_or(info, key, 0), 0, 255));
}

}  // namespace

AudioStyleSet ReadAudioStyles(const std::filesystem::path& path) { return ParseAudioStyles(JsonFile::Read(path)); }

AudioStyleSet ParseAudioStyles(const Json::Value& root) {
  AudioStyleSet set;
  const Json::Value* info = root.isObject() ? json::find_object(root, "AudioLightInfo") : nullptr;
  if (info == nullptr) return set;
  const int64_t selected = json::int_or(*info, "nAudioStyle", 0);
  // An out-of-range selection goes back to 0 and is not clamped, so 7 gives 0, not 3.
  set.selected = static_cast<uint8_t>(selected >= 0 && selected <= 3 ? selected : 0);
  for (size_t i = 0; i < 4; ++i) {
    // Name keys count from 1 and colour keys from 0: the first style reads nStyleName1 and
    // nStyleR0.
    set.names[i] = StyleNameAfterEdit(i, json::string_or(*info, "nStyleName" + std::to_string(i + 1)));
    const std::string n = std::to_string(i);
    set.colours[i] = {channel(*info, "nStyleR" + n), channel(*info, "nStyleG" + n), channel(*info, "nStyleB" + n)};
  }
  return set;
}

bool WriteAudioStyles(const AudioStyleSet& set, const std::filesystem::path& path) {
  Json::Value info(Json::objectValue);
  info["nAudioStyle"] = set.selected;
  for (size_t i = 0; i < 4; ++i) {
    info["nStyleName" + std::to_string(i + 1)] = set.names[i];
    const std::string n = std::to_string(i);
    info["nStyleR" + n] = set.colours[i].red;
    info["nStyleG" + n] = set.colours[i].green;
    info["nStyleB" + n] = set.colours[i].blue;
  }
  Json::Value root(Json::objectValue);
  root["AudioLightInfo"] = info;
  return JsonFile::Write(root, path);
}

AudioStyleSet LoadUserAudioStyles(const std::filesystem::path& user_file, const std::filesystem::path& shipped_file) {
  // Valid JSON without the AudioLightInfo object is not replaced; it reads as the defaults.
  if (JsonFile::ReadWithStatus(user_file).status != JsonFile::Status::ok) {
    const AudioStyleSet shipped = ReadAudioStyles(shipped_file);
    WriteAudioStyles(shipped, user_file);
    return shipped;
  }
  return ReadAudioStyles(user_file);
}

std::string StyleNameAfterEdit(size_t style, const std::string& text) {
  if (!text.empty() || style >= kDefaultStyleNames.size()) return text;
  return kDefaultStyleNames[style];
}

}  // namespace corvane::lighting::music
