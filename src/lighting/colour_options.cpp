/*
 * Reads and writes the colour picker's file, a JSON document whose root object holds two sections,
 * presets and saved slots. Loading falls back from the user's file to the shipped one and then to
 * built-in start values, while parsing replaces bad entries one at a time. Each save reads the
 * file again, sets its own two members and writes the whole document, so saving one section does
 * not undo the other.
 */
#include "lighting/colour_options.h"

#include <charconv>
#include <cstdio>

#include "platform/log.h"
#include "platform/paths.h"
#include "profile/json_access.h"
#include "profile/json_file.h"

namespace corvane::lighting {
namespace {

// The member names as they stand in the file; after a change of spelling, values in existing files
// would no longer be found.
constexpr const char* kRoot = "coloroptioninfo";
constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kPresetIndex = "palletDialogcoloroption_selectitem";
constexpr const char* kSaved = "palletDialogcollectcoloroption";
constexpr const char* kSavedIndex = "palletDialogcollectcoloroption_selectitem";

// The user's document to save into: the file as it is, or a new object when
// it is missing or not an object.
Json::Value document_to_save(const std::filesystem::path& user_path) {
  Json::Value document = JsonFile::Read(user_path);
  if (!document.isObject()) document = Json::Value(Json::objectValue);
  return document;
}

}  // namespace

std::string ColourHex(uint32_t colour) {
  // Eight digits and the terminating null.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour));
  return text;
}

std::optional<uint32_t> ParseColourHex(std::string_view text) {
  // Eight hex digits are the most that fit in 32 bits. Shorter text reads as a plain number, so
  // "FF" becomes 0x000000FF, with alpha 0. A "0x" prefix is refused, since from_chars stops at the
  // x.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

ColourOptions ParseColourOptions(const Json::Value& document) {
  ColourOptions options;
  const Json::Value* root = json::find_object(document, kRoot);
  if (root == nullptr) return options;
  const int64_t preset = json::int_or(*root, kPresetIndex, kStartPresetIndex);
  // The range is checked on the 64-bit value, before the cast could cut a large number down to a
  // valid index.
  if (preset >= 0 && preset < static_cast<int64_t>(kColourSlots)) options.preset_index = static_cast<int>(preset);
  if (const Json::Value* saved = json::find_array(*root, kSaved)) {
    for (std::size_t i = 0; i < kColourSlots; ++i) {
      const Json::Value* entry = json::at(*saved, i);
      if (entry == nullptr || !entry->isObject()) continue;
      const std::optional<uint32_t> colour = ParseColourHex(json::string_or(*entry, "color"));
      if (!colour) continue;  // no readable colour: the slot stays empty
      std::string marker = json::string_or(*entry, "UserData");
      // "1" marks a filled slot; any other text (normally empty) an empty one.
      if (marker == "1") {
        options.saved[i] = {*colour, "1"};
      } else {
        // The marker text is kept although the colour is dropped, so a later save writes it back
        // unchanged.
        options.saved[i] = {kEmptySlotColour, std::move(marker)};
      }
    }
  }
  options.saved_index = -1;
  return options;
}

std::filesystem::path ColourOptionsUserPath() { return paths::user_folder() / kColourOptionFileName; }

std::filesystem::path ColourOptionsShippedPath() { return paths::default_data_folder() / kColourOptionFileName; }

ColourOptions LoadColourOptions(const std::filesystem::path& user_path, const std::filesystem::path& shipped_path) {
  Json::Value document = JsonFile::Read(user_path);
  // Only null leads to the shipped copy: a file with valid JSON but no root object stays on disk
  // and gives the start values.
  if (document.isNull()) {
    document = JsonFile::Read(shipped_path);
    if (document.isNull()) return {};
    // A failed write costs only the copy on disk; the options are still parsed and returned.
    if (!JsonFile::Write(document, user_path))
      log::warning(log::Fault::system, "cannot write the saved colours to " + user_path.string());
  }
  return ParseColourOptions(document);
}

bool SavePresetSection(const std::filesystem::path& user_path, const ColourOptions& options) {
  Json::Value document = document_to_save(user_path);
  // Refers into document, so what is set through root is part of what gets written at the end.
  Json::Value& root = json::member(document, kRoot);
  Json::Value presets(Json::arrayValue);
  // The colours come from the constant table; options supplies only the index.
  for (uint32_t colour : kPresetColours) {
    Json::Value entry(Json::objectValue);
    entry["color"] = ColourHex(colour);
    presets.append(entry);
  }
  json::member(root, kPresets) = presets;
  json::member(root, kPresetIndex) = options.preset_index;
  return JsonFile::Write(document, user_path);
}

bool SaveSavedSection(const std::filesystem::path& user_path, const ColourOptions& options) {
  Json::Value document = document_to_save(user_path);
  Json::Value& root = json::member(document, kRoot);
  Json::Value saved(Json::arrayValue);
  for (const SavedColour& slot : options.saved) {
    Json::Value entry(Json::objectValue);
    // An unfilled slot is written with the empty colour, whatever colour it still holds.
    entry["color"] = ColourHex(slot.filled() ? slot.colour : kEmptySlotColour);
    entry["UserData"] = slot.marker;
    saved.append(entry);
  }
  json::member(root, kSaved) = saved;
  json::member(root, kSavedIndex) = options.saved_index;
  return JsonFile::Write(document, user_path);
}

}  // namespace corvane::lighting
