// The lighting panel's rules: what the rows of the table mean (the effect area
// always there, colour groups together, same-mode where there is a type to
// copy, modes of one row alike, the pad following the mouse), the keyboard's
// own controls, the record's ranges, and the colour fields as typed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lighting/light_panel_rules.h"
#include "lighting/light_settings.h"
#include "lighting/same_mode_copy.h"
#include "profile/profile_kind.h"

namespace corvane::lighting {
namespace {

// "EMCPBSD" with '-' for a disabled group.
std::string groups_of(const PanelGroups& g) {
  // Each letter has a fixed place and the direction comes last, so a test can leave it out by
  // taking the first six characters. A mode with brightness and speed but no colour reads
  // "E---BS-".
  std::string s;
  s += g.effect ? 'E' : '-';
  s += g.multicolour ? 'M' : '-';
  s += g.colour_edits ? 'C' : '-';
  s += g.palette ? 'P' : '-';
  s += g.brightness ? 'B' : '-';
  s += g.speed ? 'S' : '-';
  s += g.direction ? 'D' : '-';
  return s;
}

// Every kind code the panel knows and one it does not (0), over every mode a
// list can hold and a few past it.
constexpr int kKindCodes[] = {0, kKeyboardKindCode, kMouseKindCode, kMousePadKindCode, 4, 5, kHeadsetKindCode};
// Well past the keyboard's modes, which end at 30, so the sweeps also cover numbers that no list
// contains.
constexpr int kLastMode = 40;

// What every row of the rule table means, checked on every row.
TEST(LightPanelRules, EveryRowKeepsTheEffectAreaAndTheColourGroupsTogether) {
  for (int kind : kKindCodes) {
    for (int mode = 0; mode <= kLastMode; ++mode) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " mode " + std::to_string(mode));
      const PanelState s = panel_state(kind, mode);
      const PanelGroups& g = s.enabled;
      EXPECT_TRUE(g.effect) << "the mode list itself is never disabled";
      // Must hold both ways: with only one of the two enabled, the user could set a colour in one
      // place and not in the other.
      EXPECT_EQ(g.colour_edits, g.palette) << "the palette and the edits set the same colour";
      // Holds one way only. A mode may offer a colour without multicolour, as the keyboard's
      // custom keys do with "E-CPB--".
      if (g.multicolour) {
        EXPECT_TRUE(g.colour_edits) << "multicolour is a choice beside a colour";
      }
      if (!g.brightness) {
        // The direction is cut off before comparing, because kind 5 keeps it enabled even in its
        // off row, "E-----D". The check below then covers it for the other kinds.
        EXPECT_EQ(groups_of(g).substr(0, 6), "E-----") << "a mode without brightness lights nothing to adjust";
        if (kind != 5) {
          EXPECT_FALSE(g.direction) << "only the five-mode table leaves the direction alone";
        }
      }
      if (!s.colour_layout_enabled) {
        EXPECT_FALSE(g.multicolour || g.colour_edits || g.palette) << "no colour area, no colour";
      }
      // Right-to-left and left-to-right are the default pair. One differing text is enough to
      // count as the mode's own, so a row with only half a pair changed is caught as well.
      const bool own_texts = s.first_direction_text != "light_set_right_to_left_text" ||
                             s.second_direction_text != "light_set_left_to_right_text";
      if (own_texts) {
        EXPECT_TRUE(g.direction) << "direction texts of its own belong to a mode with a direction";
      }
      EXPECT_NE(s.first_direction_text, s.second_direction_text);
      EXPECT_FALSE(same_mode_shown(kind, mode, false)) << "one device alone never shows same-mode";
      // With a second device present, the answer is exactly the row's sync flag; the third
      // argument is the only other thing that decides it.
      EXPECT_EQ(same_mode_shown(kind, mode, true), s.sync);
    }
  }
}

// Same-mode is offered exactly where the button has something to copy: the
// modes with a same-mode type of their kind.
TEST(LightPanelRules, SameModeIsOfferedForTheModesThatHaveASameModeType) {
  // The panel and the same-mode copy number the kinds differently, so each pair names one kind in
  // both numberings. Kind 5 has no partner here and is checked after the loop.
  const std::pair<int, ProfileKind> kinds[] = {{kKeyboardKindCode, ProfileKind::keyboard},
                                               {kMouseKindCode, ProfileKind::mouse},
                                               {kMousePadKindCode, ProfileKind::mouse_pad},
                                               {kHeadsetKindCode, ProfileKind::headset}};
  for (const auto& [code, kind] : kinds) {
    int offered = 0;
    for (int mode = 0; mode <= kLastMode; ++mode) {
      // Two separate tables have to agree in both directions: a mode offered without a type would
      // leave the button nothing to copy, and a type without the offer could not be reached from
      // the panel.
      EXPECT_EQ(panel_state(code, mode).sync, SameModeTypeOf(kind, mode).has_value())
          << "kind " << code << " mode " << mode;
      offered += panel_state(code, mode).sync;
    }
    // The comparison above would still pass if both tables lost the same mode; the count would
    // not.
    EXPECT_EQ(offered, 5) << "static, breathing, blink, colour cycle and off, once each";
  }
  EXPECT_FALSE(panel_state(5, 0).sync) << "the five-mode table has no same-mode";
}

// Modes named in one row of the table share the whole panel; a few of each
// row's groups and its neighbours tell the rows apart.
TEST(LightPanelRules, ModesOfOneRowShareThePanel) {
  struct Row {
    int kind;
    std::vector<int> modes;
    const char* groups;
  };
  // Modes past the list, such as 31 and 200, are named on purpose: they must land in the off row
  // of their kind. For kind 5 that row still has the direction enabled.
  const Row rows[] = {
      {kKeyboardKindCode, {2, 23}, "EMCPBS-"},
      {kKeyboardKindCode, {4, 5, 6, 7, 8, 11, 12, 25, 30}, "EMCPBS-"},
      {kKeyboardKindCode, {9, 10}, "EMCPBSD"},
      {kKeyboardKindCode, {13, 24}, "EMCPBSD"},
      {kKeyboardKindCode, {15, 26}, "E---BS-"},
      {kKeyboardKindCode, {0, 28, 31, 200}, "E------"},
      {kMouseKindCode, {0, 5}, "EMCPBSD"},
      {kMouseKindCode, {2, 4, 6}, "EMCPBS-"},
      {kMouseKindCode, {7, 8}, "E---BS-"},
      {kMouseKindCode, {10, 11, 200}, "E------"},
      {5, {0, 2, 3}, "EMCPBSD"},
      {5, {5, 6, 200}, "E-----D"},
  };
  // Leaves out sync, so modes of one row may differ in same-mode; the test above settles that mode
  // by mode.
  const auto same = [](const PanelState& a, const PanelState& b) {
    return a.enabled == b.enabled && a.speed_visible == b.speed_visible &&
           a.colour_layout_enabled == b.colour_layout_enabled && a.custom_visible == b.custom_visible &&
           a.zzcc_visible == b.zzcc_visible && a.audio_visible == b.audio_visible && a.colour_tab == b.colour_tab &&
           a.first_direction_text == b.first_direction_text && a.second_direction_text == b.second_direction_text;
  };
  for (const Row& row : rows) {
    const PanelState first = panel_state(row.kind, row.modes.front());
    // The letters are checked for the first mode only. The loop below compares the others with it,
    // groups included, so they are covered too.
    EXPECT_EQ(groups_of(first.enabled), row.groups) << "kind " << row.kind << " mode " << row.modes.front();
    for (int mode : row.modes) {
      EXPECT_TRUE(same(panel_state(row.kind, mode), first)) << "kind " << row.kind << " mode " << mode;
    }
  }
  // The rows that differ from their neighbours in one group only.
  EXPECT_EQ(groups_of(panel_state(kKeyboardKindCode, 1).enabled), "EMCPB--") << "static: no speed";
  EXPECT_EQ(groups_of(panel_state(kKeyboardKindCode, 16).enabled), "EMCPB--");
  EXPECT_EQ(groups_of(panel_state(kKeyboardKindCode, 19).enabled), "E-CPB--") << "custom keys: colours, no multicolour";
  EXPECT_EQ(groups_of(panel_state(kKeyboardKindCode, 20).enabled), "E------") << "off";
  EXPECT_EQ(groups_of(panel_state(kKeyboardKindCode, 22).enabled), "E---B--") << "screen colours: brightness only";
  EXPECT_EQ(groups_of(panel_state(kMouseKindCode, 3).enabled), "E-CPB--");
  EXPECT_EQ(groups_of(panel_state(kMouseKindCode, 9).enabled), "E------");
  EXPECT_EQ(groups_of(panel_state(5, 1).enabled), "E-CPB-D") << "the five-mode table leaves the direction alone";
  EXPECT_EQ(groups_of(panel_state(5, 4).enabled), "E---BSD");
  EXPECT_EQ(groups_of(panel_state(0, 1).enabled), "E------") << "an unknown kind gets the all-off row";
}

// The pad and the headset (under both its codes) take the mouse's rows for
// modes 0 to 4; their off mode 8 is the mouse's 9; every other mode is off.
TEST(LightPanelRules, ThePadAndTheHeadsetFollowTheMouse) {
  for (int kind : {kMousePadKindCode, 4, kHeadsetKindCode}) {
    for (int mode = 0; mode <= kLastMode; ++mode) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " mode " + std::to_string(mode));
      const PanelState s = panel_state(kind, mode);
      // Up to mode 4 the numbers mean the same row for these kinds as for the mouse, so the mode
      // is passed on unchanged.
      if (mode <= 4) {
        const PanelState mouse = panel_state(kMouseKindCode, mode);
        EXPECT_EQ(s.enabled, mouse.enabled);
        EXPECT_EQ(s.sync, mouse.sync);
      } else if (mode == 8) {
        // The off mode is the last in each list, 8 where there are nine modes and 9 for the
        // mouse's ten, so here the numbers no longer match.
        EXPECT_EQ(s.enabled, panel_state(kMouseKindCode, 9).enabled);
        EXPECT_TRUE(s.sync);
      } else {
        // These groups are the same as those of the off mode. What sets off apart from an unknown
        // mode is same-mode, which only off still offers.
        EXPECT_EQ(groups_of(s.enabled), "E------");
        EXPECT_FALSE(s.sync);
      }
    }
  }
}

// What the panel shows, as opposed to what it enables. The two are independent: keyboard mode 1
// has its speed control visible but disabled, while mode 19 hides it.
struct ExtraCase {
  int mode;
  bool speed_visible, colour_layout, custom, zzcc, audio;
  int tab;
  const char* first_text;
  const char* second_text;
};

TEST(LightPanelRules, KeyboardModesShowTheirOwnControlsAndDirectionTexts) {
  // The order of the two texts matters: modes 14 and 29 use the same pair the other way round, so
  // a check that ignored the order would not tell them apart.
  const ExtraCase cases[] = {
      {1, true, true, false, false, false, 0, "light_set_right_to_left_text", "light_set_left_to_right_text"},
      {3, true, false, false, false, false, 0, "light_set_right_to_left_text", "light_set_left_to_right_text"},
      {13, true, true, false, false, false, 0, "light_set_clockwise_text", "light_set_anticlockwise_text"},
      {14, true, false, false, false, false, 0, "light_set_down_to_up_text", "light_set_up_to_down_text"},
      {17, false, false, false, true, false, 0, "light_set_right_to_left_text", "light_set_left_to_right_text"},
      {18, true, false, false, false, false, 0, "light_set_outside_to_inside_text",
       "light_set_inside_to_outside_text"},
      {19, false, true, true, false, false, 0, "light_set_right_to_left_text", "light_set_left_to_right_text"},
      {21, false, true, false, false, true, 1, "light_set_right_to_left_text", "light_set_left_to_right_text"},
      {27, true, true, false, false, false, 0, "light_set_right_to_left_text", "light_set_left_to_right_text"},
      {29, true, true, false, false, false, 0, "light_set_up_to_down_text", "light_set_down_to_up_text"},
  };
  for (const ExtraCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    const PanelState s = panel_state(kKeyboardKindCode, c.mode);
    EXPECT_EQ(s.speed_visible, c.speed_visible);
    EXPECT_EQ(s.colour_layout_enabled, c.colour_layout);
    EXPECT_EQ(s.custom_visible, c.custom);
    EXPECT_EQ(s.zzcc_visible, c.zzcc);
    EXPECT_EQ(s.audio_visible, c.audio);
    EXPECT_EQ(s.colour_tab, c.tab);
    EXPECT_EQ(s.first_direction_text, c.first_text);
    EXPECT_EQ(s.second_direction_text, c.second_text);
  }
}

TEST(LightPanelRules, OnlyTheKeyboardsMusicAndScreenModesAreDrivenByTheProgram) {
  for (int mode = 0; mode < 32; ++mode) {
    // The same two modes that the settings block stores as 0xFE. The mouse is asked about the same
    // numbers to show that the answer depends on the kind and not on the mode alone.
    EXPECT_EQ(host_driven_mode(kKeyboardKindCode, mode), mode == 21 || mode == 22) << mode;
    EXPECT_FALSE(host_driven_mode(kMouseKindCode, mode)) << mode;
  }
}

struct ClampCase {
  const char* name;
  int kind;
  // The length of the mode list, so the highest mode it allows is one less: with 31, modes 0 to 30
  // pass.
  size_t modes;
  LightInfoRecord in;
  LightInfoRecord out;
};

TEST(LightSettings, ARecordFromAFileIsBroughtIntoTheKindsRanges) {
  // Two ways of correcting are at work. Brightness and speed go to the nearest limit, so 9 becomes
  // 5 on the keyboard and 5 becomes 4 on the mouse. A mode, sub-mode or group is a choice with no
  // nearest value and falls back to 0. The mode also has to pass the kind's own limit: the mouse's
  // 12 and the pad's 9 become 0 although a list of 20 would hold them.
  const ClampCase cases[] = {
      {"in range stays", 1, 31, {19, 5, 5, 1, 1, 1, 2, 3, {}, 3, 15, 7}, {19, 5, 5, 1, 1, 1, 2, 3, {}, 3, 15, 7}},
      {"keyboard steps past 5", 1, 31, {2, 9, 200, 0, 0, 0, 0, 0, {}, 0, 0, 0}, {2, 5, 5, 0, 0, 0, 0, 0, {}, 0, 0, 0}},
      {"mouse steps past 4", 2, 10, {2, 5, 5, 0, 0, 0, 0, 0, {}, 0, 0, 0}, {2, 4, 4, 0, 0, 0, 0, 0, {}, 0, 0, 0}},
      {"mode past the list", 1, 10, {12, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}},
      {"mouse mode 12", 2, 20, {12, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}},
      {"mouse mode 9", 2, 10, {9, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}, {9, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}},
      {"pad mode 9", 3, 20, {9, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}},
      {"flags and unused bytes", 1, 31, {1, 1, 1, 7, 9, 0, 0, 0, {4, 5, 6}, 0, 0, 0},
       {1, 1, 1, 1, 1, 0, 0, 0, {}, 0, 0, 0}},
      {"sub-mode and group past their counts", 1, 31, {17, 1, 1, 0, 0, 0, 0, 0, {}, 4, 16, 0},
       {17, 1, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0}},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares whole records, so a field that should have been left alone is checked along with
    // the corrected ones.
    EXPECT_EQ(clamp_light_record(c.kind, c.in, c.modes), c.out);
  }
}

TEST(LightSettings, ColourFieldsClampNumbersAndRefuseText) {
  // Whatever is a whole number is accepted and clamped, even with more digits than an integer type
  // can hold, and an empty field counts as 0. Text that is a number only in part, such as "12a" or
  // "1.5", gives no value at all, which a caller can tell from a typed 0.
  const std::pair<const char*, std::optional<uint8_t>> cases[] = {
      {"0", 0},     {"128", 128}, {" 77 ", 77}, {"255", 255}, {"256", 255}, {"999", 255},
      {"-1", 0},    {"-999", 0},  {"", 0},      {"+12", 12},  {"99999999999999999999", 255},
      {"-99999999999999999999", 0}, {"abc", std::nullopt},  {"12a", std::nullopt},
      {"1.5", std::nullopt},        {"0x10", std::nullopt}, {"--1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_colour_field(text), expected) << '"' << text << '"';
}

TEST(LightSettings, APaletteColourTurnsMulticolourOffAndTheEditsKeepIt) {
  LightInfoRecord r;
  r.multicolor = 1;
  // The result is a copy. `r` keeps its multicolour at 1, and the check of the typed colour
  // further down depends on that.
  const LightInfoRecord picked = with_colour(r, 10, 20, 30);
  EXPECT_EQ(picked.multicolor, 0);
  // Alpha is always full here, followed by red, green and blue: 10, 20 and 30 are 0A, 14 and 1E.
  EXPECT_EQ(argb_of(picked), 0xFF0A141Eu);
  EXPECT_EQ(with_edited_colour(r, 10, 20, 30).multicolor, 1) << "typing a colour leaves multicolour as it is";
  EXPECT_EQ(with_field(r, LightField::direction, 5).direction, 1);
  // 300 stops at 255 and does not wrap to 44. The result is still far above the 5 or 4 a kind
  // allows, so this function alone does not make a record fit for a device.
  EXPECT_EQ(with_field(r, LightField::speed, 300).speed, 255) << "clamped to a byte, ranges are the panel's";
}

}  // namespace
}  // namespace corvane::lighting
