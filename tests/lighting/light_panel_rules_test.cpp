// The lighting panel's rules as data: which groups each (kind, mode) shows
// and enables, the record's ranges, and the colour fields as typed.
#include <gtest/gtest.h>

#include <string>

#include "lighting/light_panel_rules.h"
#include "lighting/light_settings.h"

namespace corvane::lighting {
namespace {

// "EMCPBSD" with '-' for a disabled group.
std::string groups_of(const PanelGroups& g) {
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

struct RuleCase {
  int kind;
  int mode;
  const char* groups;
  bool sync;
};

TEST(LightPanelRules, EachKindAndModeEnablesItsGroups) {
  const RuleCase cases[] = {
      // Keyboard.
      {1, 1, "EMCPB--", true},        {1, 2, "EMCPBS-", true},      {1, 23, "EMCPBS-", true},
      {1, 3, "E---BS-", true},        {1, 4, "EMCPBS-", false},     {1, 30, "EMCPBS-", false},
      {1, 9, "EMCPBSD", false},       {1, 10, "EMCPBSD", false},    {1, 13, "EMCPBSD", false},
      {1, 24, "EMCPBSD", false},      {1, 14, "E---BSD", false},    {1, 15, "E---BS-", false},
      {1, 26, "E---BS-", false},      {1, 16, "EMCPB--", false},    {1, 17, "E---BS-", false},
      {1, 18, "E---B-D", false},      {1, 19, "E-CPB--", false},    {1, 20, "E------", true},
      {1, 21, "EMCPB-D", false},      {1, 22, "E---B--", false},    {1, 27, "E---BS-", false},
      {1, 29, "EMCPBSD", false},      {1, 0, "E------", false},     {1, 28, "E------", false},
      {1, 31, "E------", false},      {1, 200, "E------", false},
      // Mouse: mode 6 offers the same groups as 2 and 4 but no same-mode.
      {2, 0, "EMCPBSD", false},       {2, 5, "EMCPBSD", false},     {2, 1, "E---BS-", true},
      {2, 2, "EMCPBS-", true},        {2, 4, "EMCPBS-", true},      {2, 6, "EMCPBS-", false},
      {2, 3, "E-CPB--", true},        {2, 7, "E---BS-", false},     {2, 8, "E---BS-", false},
      {2, 9, "E------", true},        {2, 10, "E------", false},
      // Mouse pad, and the headset under both its codes.
      {3, 0, "EMCPBSD", false},       {3, 1, "E---BS-", true},      {3, 2, "EMCPBS-", true},
      {3, 4, "EMCPBS-", true},        {3, 3, "E-CPB--", true},      {3, 8, "E------", true},
      {3, 5, "E------", false},       {3, 9, "E------", false},     {7, 0, "EMCPBSD", false},
      {7, 8, "E------", true},        {4, 3, "E-CPB--", true},
      // Kind 5 leaves the direction alone and has no same-mode.
      {5, 0, "EMCPBSD", false},       {5, 2, "EMCPBSD", false},     {5, 1, "E-CPB-D", false},
      {5, 4, "E---BSD", false},       {5, 6, "E-----D", false},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " mode " + std::to_string(c.mode));
    const PanelState s = panel_state(c.kind, c.mode);
    EXPECT_EQ(groups_of(s.enabled), c.groups);
    EXPECT_EQ(s.sync, c.sync);
    EXPECT_EQ(same_mode_shown(c.kind, c.mode, true), c.sync);
    EXPECT_FALSE(same_mode_shown(c.kind, c.mode, false)) << "one device alone never shows it";
  }
}

struct ExtraCase {
  int mode;
  bool speed_visible, colour_layout, custom, zzcc, audio;
  int tab;
  const char* first_text;
  const char* second_text;
};

TEST(LightPanelRules, KeyboardModesShowTheirOwnControlsAndDirectionTexts) {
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
    EXPECT_EQ(host_driven_mode(kKeyboardKindCode, mode), mode == 21 || mode == 22) << mode;
    EXPECT_FALSE(host_driven_mode(kMouseKindCode, mode)) << mode;
  }
}

struct ClampCase {
  const char* name;
  int kind;
  size_t modes;
  LightInfoRecord in;
  LightInfoRecord out;
};

TEST(LightSettings, ARecordFromAFileIsBroughtIntoTheKindsRanges) {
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
    EXPECT_EQ(clamp_light_record(c.kind, c.in, c.modes), c.out);
  }
}

TEST(LightSettings, ColourFieldsClampNumbersAndRefuseText) {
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
  const LightInfoRecord picked = with_colour(r, 10, 20, 30);
  EXPECT_EQ(picked.multicolor, 0);
  EXPECT_EQ(argb_of(picked), 0xFF0A141Eu);
  EXPECT_EQ(with_edited_colour(r, 10, 20, 30).multicolor, 1) << "typing a colour leaves multicolour as it is";
  EXPECT_EQ(with_field(r, LightField::direction, 5).direction, 1);
  EXPECT_EQ(with_field(r, LightField::speed, 300).speed, 255) << "clamped to a byte, ranges are the panel's";
}

}  // namespace
}  // namespace corvane::lighting
