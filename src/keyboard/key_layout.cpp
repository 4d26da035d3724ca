/*
 * Builds the key picture from a JSON document, taking entries in file order so that the first
 * usable claim on a position or a spot wins. ParseKeyboardLayout places the usable entries,
 * measures them, puts the leftover keys in a row below and measures again. PlainKeyGrid is its
 * fallback when there is no "Keys" array or no entry could be placed.
 */
#include "keyboard/key_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/paths.h"
#include "profile/json_access.h"
#include "profile/json_file.h"

namespace corvane {
namespace {

// Bounds of a usable entry: a picture far larger than any keyboard, or a key
// wider than a row, is a broken file, not a layout.
constexpr double kMaxCoordinate = 64;
constexpr double kMaxKeySize = 16;
// The gap between the placed keys and the row of keys the file left out.
constexpr double kSpareRowGap = 0.25;

// Indexes the defaults directly, so callers check the position's range first.
bool has_key(size_t position) { return !is_no_key(kKeyboardDefaults[position]); }

std::optional<double> number(const Json::Value& entry, std::string_view key) {
  const Json::Value* value = json::find(entry, key);
  if (value == nullptr || !value->isNumeric()) return std::nullopt;
  const double v = value->asDouble();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<KeyCap> cap_of(const Json::Value& entry) {
  const std::optional<double> x = number(entry, "X"), y = number(entry, "Y");
  const std::optional<double> width = number(entry, "Width"), height = number(entry, "Height");
  if (!x || !y || !width || !height) return std::nullopt;
  const auto coordinate = [](double v) { return v >= 0 && v <= kMaxCoordinate; };
  // Zero is refused for a size, so any placed cap gives the layout a width above 0;
  // ParseKeyboardLayout relies on that to tell whether a key was placed.
  const auto size = [](double v) { return v > 0 && v <= kMaxKeySize; };
  if (!coordinate(*x) || !coordinate(*y) || !size(*width) || !size(*height)) return std::nullopt;
  return KeyCap{*x, *y, *width, *height};
}

bool overlaps(const KeyCap& a, const KeyCap& b) {
  // The comparisons are strict so that keys may touch: a unit key at x 0 and one at x 1 do not
  // overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void measure(KeyboardLayout& layout) {
  layout.width = layout.height = 0;
  for (const std::optional<KeyCap>& cap : layout.keys) {
    if (!cap) continue;
    layout.width = std::max(layout.width, cap->x + cap->width);
    layout.height = std::max(layout.height, cap->y + cap->height);
  }
}

}  // namespace

KeyboardLayout PlainKeyGrid() {
  KeyboardLayout layout;
  // Position 22, for example, lands at column 1, row 1.
  for (size_t p = 0; p < kLaidOutPositions; ++p)
    if (has_key(p))
      layout.keys[p] = KeyCap{static_cast<double>(p % kKeyColumns), static_cast<double>(p / kKeyColumns), 1, 1};
  measure(layout);
  return layout;
}

KeyboardLayout ParseKeyboardLayout(const Json::Value& document) {
  const Json::Value* entries = json::find_array(document, "Keys");
  if (entries == nullptr) return PlainKeyGrid();
  KeyboardLayout layout;
  for (const Json::Value& entry : *entries) {
    const std::optional<int64_t> position = json::to_int(json::find(entry, "Position"));
    // The range is checked while the value is still signed; a negative position cast to size_t
    // would become a huge index.
    if (!position || *position < 0 || *position >= static_cast<int64_t>(kLaidOutPositions)) continue;
    const size_t p = static_cast<size_t>(*position);
    // Only a placed key claims its position, so a later entry can still supply one whose earlier
    // entry was rejected.
    if (!has_key(p) || layout.keys[p]) continue;
    const std::optional<KeyCap> cap = cap_of(entry);
    if (!cap) continue;
    const bool covered = std::any_of(layout.keys.begin(), layout.keys.end(),
                                     [&](const std::optional<KeyCap>& other) { return other && overlaps(*cap, *other); });
    if (!covered) layout.keys[p] = cap;
  }
  // The spare row needs this height first: keys reaching down to 6 put it at 6.25, clear of them
  // all.
  measure(layout);
  if (layout.width == 0) return PlainKeyGrid();
  // The keys the file left out, in position order, in a row of their own.
  const double spare_row = layout.height + kSpareRowGap;
  double x = 0;
  for (size_t p = 0; p < kLaidOutPositions; ++p) {
    if (!has_key(p) || layout.keys[p]) continue;
    layout.keys[p] = KeyCap{x, spare_row, 1, 1};
    x += 1;
  }
  // Measured again to take in the spare row, which here would raise the height from 6 to 7.25.
  measure(layout);
  layout.from_file = true;
  return layout;
}

KeyboardLayout ReadKeyboardLayout(const std::filesystem::path& path) {
  return ParseKeyboardLayout(JsonFile::Read(path));
}

KeyboardLayout ShippedKeyboardLayout() {
  return ReadKeyboardLayout(paths::default_data_folder() / kKeyboardLayoutFileName);
}

}  // namespace corvane
