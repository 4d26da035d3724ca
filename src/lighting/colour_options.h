// The colour picker's saved state, kept in "color_option_info.config" in the
// user folder: the index of the preset chosen last and twenty colour slots
// that the user fills. The twenty preset colours are the picker's own and
// never change; the file carries a copy of them.
#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::lighting {

inline constexpr std::size_t kColourSlots = 20;
inline constexpr std::string_view kColourOptionFileName = "color_option_info.config";

// Colours are 0xAARRGGBB.
inline constexpr std::array<uint32_t, kColourSlots> kPresetColours{
    0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF80FF00, 0xFF00FF00, 0xFF00FF80, 0xFF00FFFF,
    0xFF0080FF, 0xFF0000FF, 0xFF8000FF, 0xFFFF00FF, 0xFFFF0080, 0xFFFFFFFF, 0xFFC0C0C0,
    0xFF808080, 0xFF404040, 0xFF000000, 0xFF804000, 0xFF808000, 0xFF000080,
};
inline constexpr int kStartPresetIndex = 4;
inline constexpr uint32_t kEmptySlotColour = 0xFFFFFFFF;

struct SavedColour {
  uint32_t colour = kEmptySlotColour;
  std::string marker;  // "1" (any case) marks a filled slot
  bool filled() const { return marker == "1"; }
  bool operator==(const SavedColour&) const = default;
};

struct ColourOptions {
  int preset_index = kStartPresetIndex;  // 0..19
  std::array<SavedColour, kColourSlots> saved{};
  // The slot that takes the next colour; -1 none. A picker opens with none.
  int saved_index = -1;
  bool operator==(const ColourOptions&) const = default;
};

// 0xAARRGGBB as eight upper-case hex digits, and back (nullopt unless the
// text is one to eight hex digits).
std::string ColourHex(uint32_t colour);
std::optional<uint32_t> ParseColourHex(std::string_view text);

// A colour from red, green and blue has full alpha.
inline constexpr uint32_t ArgbOf(int red, int green, int blue) {
  return 0xFF000000u | (static_cast<uint32_t>(red & 0xFF) << 16) | (static_cast<uint32_t>(green & 0xFF) << 8) |
         static_cast<uint32_t>(blue & 0xFF);
}

// The options a document holds. Whatever is missing or malformed reads as
// its start value: an entry without a readable colour is an empty slot, a
// preset index outside 0..19 is 4. The saved slot index is always -1.
ColourOptions ParseColourOptions(const Json::Value& document);

// The user's file (user folder + the file name) and the shipped copy.
std::filesystem::path ColourOptionsUserPath();
std::filesystem::path ColourOptionsShippedPath();

// Reads the user's file; when it is missing or not JSON, the shipped copy is
// read and written to the user's path. With neither, the start values.
ColourOptions LoadColourOptions(const std::filesystem::path& user_path, const std::filesystem::path& shipped_path);

// Each section is saved into the user's file as it is on disk, the other
// section carried over; the file is replaced atomically. False when the
// write failed.
bool SavePresetSection(const std::filesystem::path& user_path, const ColourOptions& options);
bool SaveSavedSection(const std::filesystem::path& user_path, const ColourOptions& options);

}  // namespace corvane::lighting
