/*
 * Turns a device kind and a lighting mode into the state of the lighting panel's controls by
 * looking them up in one constant table. panel_state() asks find_row() for the row, then unpacks
 * its group bits, extras, direction texts and sync flag into a fresh PanelState. same_mode_shown()
 * goes through the same lookup, so a table edit changes both answers. host_driven_mode() does not
 * use the table and tests its modes directly.
 */
#include "lighting/light_panel_rules.h"

#include <array>

namespace corvane::lighting {
namespace {

// Group bits: effect area, multicolour, colour edits, palette, brightness,
// speed, direction.
enum : uint8_t { E = 1, M = 2, C = 4, P = 8, B = 16, S = 32, D = 64, ALL = E | M | C | P | B | S | D };

// What some keyboard modes do beside the groups.
enum : uint8_t {
  // The first two bits take something away and the others add something, so extras of 0 leave the
  // speed control visible and the colour layout enabled. kSpeedHidden is independent of S:
  // keyboard mode 17 has S set, yet its speed control is hidden.
  kSpeedHidden = 1,
  kColourOff = 2,
  kCustom = 4,
  kZzcc = 8,
  kAudio = 16,
  kColourTab1 = 32,
};

// The values index kDirectionTexts, so both must keep the same order.
enum class Texts : uint8_t { sideways, clockwise, down_up, up_down, outside_in };

constexpr int kAnyMode = -2;  // the kind's row for every mode no other row names

struct Row {
  int kind;
  // A shorter list needs its N, because the elements left out are zero and would otherwise match
  // mode 0. The longest keyboard row fills all nine places and has none.
  std::array<int8_t, 9> modes;  // -1 ends the list
  uint8_t groups;
  uint8_t extras;
  Texts texts;
  bool sync;
};

constexpr int8_t N = -1;
constexpr Texts T0 = Texts::sideways;

// Within a kind the first row naming a mode wins. A mode that no row names gets the kAnyMode row:
// keyboard mode 28, for example, keeps just the effect area.
constexpr std::array kRows = {
    // Keyboard.
    Row{1, {1, N}, E | M | C | P | B, 0, T0, true},
    Row{1, {2, 23, N}, E | M | C | P | B | S, 0, T0, true},
    Row{1, {3, N}, E | B | S, kColourOff, T0, true},
    Row{1, {4, 5, 6, 7, 8, 11, 12, 25, 30}, E | M | C | P | B | S, 0, T0, false},
    Row{1, {9, 10, N}, ALL, 0, T0, false},
    Row{1, {13, 24, N}, ALL, 0, Texts::clockwise, false},
    Row{1, {14, N}, E | B | S | D, kColourOff, Texts::down_up, false},
    Row{1, {15, 26, N}, E | B | S, kColourOff, T0, false},
    Row{1, {16, N}, E | M | C | P | B, 0, T0, false},
    Row{1, {17, N}, E | B | S, kSpeedHidden | kZzcc | kColourOff, T0, false},
    Row{1, {18, N}, E | B | D, kColourOff, Texts::outside_in, false},
    Row{1, {19, N}, E | C | P | B, kSpeedHidden | kCustom, T0, false},
    Row{1, {20, N}, E, kColourOff, T0, true},
    Row{1, {21, N}, E | M | C | P | B | D, kSpeedHidden | kAudio | kColourTab1, T0, false},
    Row{1, {22, N}, E | B, kColourOff, T0, false},
    Row{1, {27, N}, E | B | S, 0, T0, false},
    Row{1, {29, N}, ALL, 0, Texts::up_down, false},
    Row{1, {kAnyMode, N}, E, 0, T0, false},
    // Mouse. Mode 6 (glow) has no same-mode type to copy, so it offers none.
    Row{2, {0, 5, N}, ALL, 0, T0, false},
    Row{2, {1, N}, E | B | S, 0, T0, true},
    Row{2, {2, 4, N}, E | M | C | P | B | S, 0, T0, true},
    Row{2, {6, N}, E | M | C | P | B | S, 0, T0, false},
    Row{2, {3, N}, E | C | P | B, 0, T0, true},
    Row{2, {7, 8, N}, E | B | S, 0, T0, false},
    Row{2, {9, N}, E, 0, T0, true},
    Row{2, {kAnyMode, N}, E, 0, T0, false},
    // Mouse pad; the headset (7, and 4) reads the same rows.
    Row{3, {0, N}, ALL, 0, T0, false},
    Row{3, {1, N}, E | B | S, 0, T0, true},
    Row{3, {2, 4, N}, E | M | C | P | B | S, 0, T0, true},
    Row{3, {3, N}, E | C | P | B, 0, T0, true},
    Row{3, {8, N}, E, 0, T0, true},
    Row{3, {kAnyMode, N}, E, 0, T0, false},
    // Kind 5: no direction column (the checks stay enabled), no sync.
    Row{5, {0, 2, 3, N}, ALL, 0, T0, false},
    Row{5, {1, N}, E | C | P | B | D, 0, T0, false},
    Row{5, {4, N}, E | B | S | D, 0, T0, false},
    Row{5, {kAnyMode, N}, E | D, 0, T0, false},
};

// Kinds 4 and 7 have no rows of their own; without this mapping they would find none.
constexpr int table_kind(int kind_code) {
  if (kind_code == 4 || kind_code == kHeadsetKindCode) return kMousePadKindCode;
  return kind_code;
}

constexpr bool names(const Row& row, int mode) {
  for (int8_t m : row.modes) {
    if (m == N) return false;
    if (m == mode) return true;
  }
  // Reached when all nine places are used and none matched.
  return false;
}

const Row* find_row(int kind_code, int mode) {
  const int kind = table_kind(kind_code);
  const Row* fallback = nullptr;
  for (const Row& row : kRows) {
    if (row.kind != kind) continue;
    // The fallback is remembered while the search goes on, so its position among the kind's rows
    // does not matter.
    if (row.modes[0] == kAnyMode) fallback = &row;
    if (names(row, mode)) return &row;
  }
  return fallback;
}

// The two direction texts of each kind of movement, by `Texts`.
constexpr std::array<std::array<std::string_view, 2>, 5> kDirectionTexts = {{
    {"light_set_right_to_left_text", "light_set_left_to_right_text"},
    {"light_set_clockwise_text", "light_set_anticlockwise_text"},
    {"light_set_down_to_up_text", "light_set_up_to_down_text"},
    {"light_set_up_to_down_text", "light_set_down_to_up_text"},
    {"light_set_outside_to_inside_text", "light_set_inside_to_outside_text"},
}};

void set_texts(PanelState& s, Texts t) {
  // The views point at string literals, so they stay valid after the call.
  const auto& texts = kDirectionTexts[static_cast<size_t>(t)];
  s.first_direction_text = texts[0];
  s.second_direction_text = texts[1];
}

}  // namespace

PanelState panel_state(int kind_code, int mode) {
  PanelState s;
  const Row* row = find_row(kind_code, mode);
  if (row == nullptr) return s;  // a kind without a table: every group off
  const uint8_t g = row->groups;
  // The values are positional and must follow the member order of PanelGroups. Keyboard mode 14
  // has E | B | S | D = 1 + 16 + 32 + 64 = 113, which leaves multicolour, colour edits and palette
  // off.
  s.enabled = {(g & E) != 0, (g & M) != 0, (g & C) != 0, (g & P) != 0, (g & B) != 0, (g & S) != 0, (g & D) != 0};
  s.speed_visible = (row->extras & kSpeedHidden) == 0;
  s.colour_layout_enabled = (row->extras & kColourOff) == 0;
  s.custom_visible = (row->extras & kCustom) != 0;
  s.zzcc_visible = (row->extras & kZzcc) != 0;
  s.audio_visible = (row->extras & kAudio) != 0;
  s.colour_tab = (row->extras & kColourTab1) != 0 ? 1 : 0;
  set_texts(s, row->texts);
  s.sync = row->sync;
  return s;
}

bool same_mode_shown(int kind_code, int mode, bool sync_available) {
  // A kind without rows keeps the default sync of false, so the result is false even when sync is
  // available.
  return sync_available && panel_state(kind_code, mode).sync;
}

bool host_driven_mode(int kind_code, int mode) {
  // The raw kind code is compared, so modes 21 and 22 count on keyboards alone.
  return kind_code == kKeyboardKindCode && (mode == 21 || mode == 22);
}

}  // namespace corvane::lighting
