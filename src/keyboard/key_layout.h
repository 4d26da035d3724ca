// Where each key of the keyboard sits in its picture, and how big it is, in
// key units (1 = a letter key): the keyboard's layout file, shipped in the
// data folder, gives one entry per key position of the 6 x 21 grid:
//   {"Keys": [{"Position": 0, "X": 1.25, "Y": 0, "Width": 1, "Height": 1}, ...]}
// A missing or unreadable file, or one that places no key, gives the plain
// grid (each key a unit square at its column and row). Entries that cannot
// be used (a field missing or out of range, a position without a key, a
// position given twice, a key overlapping one already placed) are skipped;
// the keys they leave unplaced line up in a row under the others, so every
// key stays in the picture and no two keys cover each other.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include <json/value.h>

#include "keyboard/key_positions.h"

namespace corvane {

inline constexpr std::string_view kKeyboardLayoutFileName = "keyboard_layout.json";
inline constexpr size_t kKeyRows = 6;
// The positions the picture shows: rows 0..5 of 21 (positions 0..125).
inline constexpr size_t kLaidOutPositions = kKeyRows * kKeyColumns;

struct KeyCap {
  double x = 0;
  double y = 0;
  double width = 1;
  double height = 1;
  bool operator==(const KeyCap&) const = default;
};

struct KeyboardLayout {
  // One cap per position that has a key; none for the others.
  std::array<std::optional<KeyCap>, kLaidOutPositions> keys{};
  // The extent of the picture in key units (from 0, 0).
  double width = 0;
  double height = 0;
  // False when the plain grid stands in for the file.
  bool from_file = false;
};

// The plain 6 x 21 grid of unit keys.
KeyboardLayout PlainKeyGrid();
KeyboardLayout ParseKeyboardLayout(const Json::Value& document);
KeyboardLayout ReadKeyboardLayout(const std::filesystem::path& path);
// The layout file of the data folder.
KeyboardLayout ShippedKeyboardLayout();

}  // namespace corvane
