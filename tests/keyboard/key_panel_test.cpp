/*
 * Exercises the key panel in both directions. show_panel_code picks the function for a code, fills
 * that function's controls and returns the code the panel now holds; read_panel_code builds a code
 * from the controls of the chosen function, starting from the current code so that bytes without a
 * valid choice keep their value. Typed keys and picked keys enter through the modifier option and
 * the key text, which are read once the keyboard function is chosen. Key names pass through a
 * translator both ways, so showing and reading must use the same one.
 */
#include <gtest/gtest.h>

#include <string>

#include "keyboard/key_code_table.h"
#include "keyboard/key_panel.h"
#include "keyboard/key_positions.h"

namespace corvane {
namespace {

// A language whose key names are the text keys without their prefix.
std::string english(std::string_view key) {
  constexpr std::string_view prefix = "keyboard_key_";
  // Text keys without the prefix are returned unchanged.
  if (key.starts_with(prefix)) key.remove_prefix(prefix.size());
  return std::string(key);
}

constexpr AssignmentCode kKeyA{0x20, 0x00, 0x04};
// Serves as the current code in most reads: getting it back shows that the panel left the code
// alone.
constexpr AssignmentCode kUnrelated{0x30, 0xCD, 0x00};

AssignmentCode read(KeyPanelState& panel, AssignmentCode current = kUnrelated, AssignmentCode fallback = kKeyA) {
  // The 3 is the number of macros, so macro items 0 to 2 exist.
  return read_panel_code(panel, current, fallback, english, 3);
}

TEST(KeyPanel, MouseMovesAndWheelStepsMakeTheirCodes) {
  struct Case {
    int function;
    std::string delay, speed, count;
    int direction;
    AssignmentCode code;
  };
  // Byte1 holds the delay in its high half and the speed in its low half: 3 and 9 give 0x39. A
  // move keeps its count in the low seven bits and sets the top bit for direction 1, so 20 is 0x14
  // or 0x94. A wheel count is negated instead: 3 becomes 0xFD. At the limits, delay 16 stops at 15
  // and speed -2 at 0, giving 0xF0, and a count of 300 stops at 127, which with the direction bit
  // is 0xFF.
  const Case cases[] = {
      {kFunctionMouseMove, "3", "9", "20", 1, {0x11, 0x39, 0x94}},
      {kFunctionMouseMove, "3", "9", "20", 0, {0x11, 0x39, 0x14}},
      {kFunctionWheel, "3", "9", "3", 1, {0x12, 0x39, 0xFD}},
      {kFunctionWheel, "3", "9", "3", 0, {0x12, 0x39, 0x03}},
      {kFunctionMouseMove, "", "", "", 0, {0x11, 0x00, 0x00}},
      // Numbers beyond their field stop at its end instead of wrapping.
      {kFunctionMouseMove, "16", "-2", "300", 1, {0x11, 0xF0, 0xFF}},
      {kFunctionWheel, "99", "99", "999", 0, {0x12, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    KeyPanelState panel;
    panel.function = c.function;
    // Moves and wheel steps have separate edits, so only those of the function under test are
    // filled.
    if (c.function == kFunctionWheel) {
      panel.wheel_delay = c.delay, panel.wheel_speed = c.speed, panel.wheel_count = c.count;
      panel.wheel_direction = c.direction;
    } else {
      panel.move_delay = c.delay, panel.move_speed = c.speed, panel.move_count = c.count;
      panel.move_direction = c.direction;
    }
    EXPECT_EQ(read(panel), c.code) << c.delay << "/" << c.speed << "/" << c.count << " dir " << c.direction;
  }
}

TEST(KeyPanel, MoveWithoutADirectionKeepsTheCountByte) {
  KeyPanelState panel;
  panel.function = kFunctionMouseMove;
  // -1 means that no direction is selected. The count shares its byte with the direction, so the
  // entered 5 is not used and 0x77 stays, while delay 1 and speed 2 still make 0x12.
  panel.move_direction = -1;
  panel.move_delay = "1", panel.move_speed = "2", panel.move_count = "5";
  EXPECT_EQ(read(panel, {0x11, 0x00, 0x77}), (AssignmentCode{0x11, 0x12, 0x77}));
}

TEST(KeyPanel, ShowingAWheelCodeFillsItsControls) {
  KeyPanelState panel;
  // 0xFD read as a signed byte is -3, which splits into count 3 and direction 1.
  show_panel_code(panel, {0x12, 0x39, 0xFD}, kKeyA, english);
  EXPECT_EQ(panel.function, kFunctionWheel);
  EXPECT_EQ(panel.wheel_count, "3");
  EXPECT_EQ(panel.wheel_direction, 1);
  EXPECT_EQ(panel.wheel_delay, "3");
  EXPECT_EQ(panel.wheel_speed, "9");
  // The same panel is reused to show that a move fills its own edits: 0x94 without the top bit is
  // 0x14, or 20. fire_count still has its starting value.
  show_panel_code(panel, {0x11, 0x39, 0x94}, kKeyA, english);
  EXPECT_EQ(panel.function, kFunctionMouseMove);
  EXPECT_EQ(panel.move_count, "20");
  EXPECT_EQ(panel.move_direction, 1);
  EXPECT_EQ(panel.fire_count, "2") << "a move's count has its own edit";
}

TEST(KeyPanel, AutoFireIntervalHasAFloor) {
  struct Case {
    std::string interval, count;
    AssignmentCode code;
    std::string interval_after;
  };
  // The interval is held between 10 and 255. Empty text and text that is no number end at the
  // floor of 10, as 4 does. The count has no such floor: empty or negative text gives 0.
  for (const Case& c : {Case{"4", "2", {0x14, 10, 2}, "10"}, Case{"50", "2", {0x14, 50, 2}, "50"},
                        Case{"", "", {0x14, 10, 0}, "10"}, Case{"1000", "-1", {0x14, 255, 0}, "255"},
                        Case{"x", "3", {0x14, 10, 3}, "10"}}) {
    KeyPanelState panel;
    panel.function = kFunctionAutoFire;
    panel.fire_interval = c.interval;
    panel.fire_count = c.count;
    EXPECT_EQ(read(panel), c.code) << '"' << c.interval << '"';
    // Reading is not free of side effects: it writes the limited interval back into the panel.
    EXPECT_EQ(panel.fire_interval, c.interval_after) << "the edit shows what was stored";
  }
}

TEST(KeyPanel, KeyboardKeyWithModifier) {
  struct Case {
    int option;
    std::string text;
    AssignmentCode current;
    AssignmentCode code;
  };
  // The modifier option becomes one bit, so option 4 gives 0x08. "Null" clears the key byte on
  // purpose, whereas an unknown name keeps it: "Banana" leaves 0x2C in place, although kind and
  // modifier are still written.
  const Case cases[] = {
      {2, "A", kUnrelated, {0x20, 0x02, 0x04}},
      {2, "Null", kUnrelated, {0x20, 0x02, 0x00}},
      {0, "F5", kUnrelated, {0x20, 0x00, 0x3E}},
      {-1, "", kUnrelated, {0x20, 0x00, 0x00}},
      {4, "Num Enter", kUnrelated, {0x20, 0x08, 0x58}},
      // A name no key has leaves the key byte as it was.
      {1, "Banana", {0x20, 0x00, 0x2C}, {0x20, 0x01, 0x2C}},
      // The keys beyond the typed ones are not taken by name.
      {0, "K42", {0x20, 0x00, 0x05}, {0x20, 0x00, 0x05}},
  };
  for (const Case& c : cases) {
    KeyPanelState panel;
    panel.function = kFunctionKeyboardKey;
    panel.modifier_option = c.option;
    panel.key_text = c.text;
    EXPECT_EQ(read(panel, c.current), c.code) << c.option << " " << c.text;
  }
}

TEST(KeyPanel, TableFunctionsTakeTheirRowAndKeepTheCodeWithoutOne) {
  // One panel serves all the steps. Only the controls of the chosen function are read, so values
  // left from earlier steps do no harm.
  KeyPanelState panel;
  panel.function = kFunctionMouseButton;
  panel.mouse_button = 1;
  EXPECT_EQ(read(panel), (AssignmentCode{0x10, 0x04, 0x00})) << "item 1 is the middle button";
  panel.function = kFunctionMedia;
  panel.media = 17;
  EXPECT_EQ(read(panel), (AssignmentCode{0x30, 0x8A, 0x01})) << "mail";
  // Item 17 was a valid row and 18 is not, so the current code comes back unchanged, as it does
  // for -1 below.
  panel.media = 18;
  EXPECT_EQ(read(panel), kUnrelated);
  panel.function = kFunctionSystem;
  panel.system = 2;
  EXPECT_EQ(read(panel), (AssignmentCode{0x40, 0x04, 0x00}));
  panel.function = kFunctionShortcut;
  panel.shortcut = 5;
  EXPECT_EQ(read(panel), (AssignmentCode{0x20, 0x10, 0x1B})) << "cut";
  panel.shortcut = -1;
  EXPECT_EQ(read(panel), kUnrelated);
  // The default function returns the fallback code, not the current one.
  panel.function = kFunctionDefault;
  EXPECT_EQ(read(panel), kKeyA);
  panel.function = kFunctionNone;
  EXPECT_EQ(read(panel), kUnrelated) << "a hidden panel changes nothing";
}

TEST(KeyPanel, MacroNeedsAnExistingMacro) {
  KeyPanelState panel;
  panel.function = kFunctionMacro;
  // Items count from 0, so 2 is the last of the three macros. An ordinary repeat item goes into
  // byte2 under kind 0x70; the cycle item changes the kind to 0x71 and takes byte2 from the
  // macro_cycle text.
  panel.macro = 2;
  panel.macro_repeat = 1;
  EXPECT_EQ(read(panel), (AssignmentCode{0x70, 2, 1}));
  panel.macro_repeat = kMacroCycleItem;
  panel.macro_cycle = "7";
  EXPECT_EQ(read(panel), (AssignmentCode{0x71, 2, 7}));
  panel.macro = 3;
  EXPECT_EQ(read(panel), kUnrelated) << "only three macros exist";
  panel.macro = -1;
  EXPECT_EQ(read(panel), kUnrelated);
}

TEST(KeyPanel, ShowingCodesSelectsTheirFunction) {
  struct Case {
    AssignmentCode code;
    int function;
    bool visible;
  };
  // The comparison with the key's default comes before the kind is looked at: 0x20 0x00 0x04 shows
  // as default here, while 0x20 0x00 0x05 shows as a keyboard key. Shortcuts share kind 0x20 and
  // are recognised by their full code.
  const Case cases[] = {
      {kKeyA, kFunctionDefault, true},  // the key's default
      {{0x00, 0x05, 0x06}, kFunctionDefault, true},
      {{0x10, 0x02, 0x00}, kFunctionMouseButton, true},
      {{0x14, 50, 2}, kFunctionAutoFire, true},
      {{0x20, 0x00, 0x05}, kFunctionKeyboardKey, true},
      {{0x20, 0x10, 0x12}, kFunctionShortcut, true},
      {{0x30, 0xB5, 0x00}, kFunctionMedia, true},
      {{0x40, 0x02, 0x00}, kFunctionSystem, true},
      {{0x70, 1, 2}, kFunctionMacro, true},
      {{0xB0, 1, 2}, kFunctionShortcut, true},
      {{0x13, 0x01, 0x00}, kFunctionNone, false},  // DPI is no keyboard function
      {{0x72, 0x01, 0x00}, kFunctionNone, false},  // nor is the gun key
      {{0x50, 0x01, 0x00}, kFunctionNone, false},  // a kind the panel does not know
      {{0xA0, 0x01, 0x00}, kFunctionNone, false},  // FN, away from its own key
  };
  for (const Case& c : cases) {
    KeyPanelState panel;
    show_panel_code(panel, c.code, kKeyA, english);
    EXPECT_EQ(panel.function, c.function) << std::hex << c.code.ToInt();
    EXPECT_EQ(panel.layout_visible, c.visible) << std::hex << c.code.ToInt();
  }
  // The extra argument says which functions the panel offers. With all of them on, the DPI and gun
  // key codes that the keyboard's panel hid above are shown.
  std::array<bool, kFunctionCount> mouse{};
  mouse.fill(true);
  KeyPanelState panel;
  show_panel_code(panel, {0x13, 0x02, 0x00}, kKeyA, english, mouse);
  EXPECT_EQ(panel.function, kFunctionDpi);
  // The DPI item counts from 0 while the code counts from 1, so byte1 = 2 selects item 1. The gun
  // key below uses byte1 as its item unchanged.
  EXPECT_EQ(panel.dpi, 1);
  // A mouse's gun key shows its table and is read back unchanged.
  show_panel_code(panel, {0x72, 0x03, 0x00}, kKeyA, english, mouse);
  EXPECT_EQ(panel.function, kFunctionGunKey);
  EXPECT_EQ(panel.gun_key, 3);
  EXPECT_EQ(read_panel_code(panel, kKeyA, kKeyA, english, 0).ToInt(), 0x720300);
}

TEST(KeyPanel, ShowingKeyboardCodesFillsModifierAndName) {
  struct Case {
    AssignmentCode code;
    int option;
    std::string text;
    AssignmentCode held;
  };
  const Case cases[] = {
      {{0x20, 0x02, 0x04}, 2, "A", {0x20, 0x02, 0x04}},
      {{0x20, 0x00, 0x3E}, 0, "F5", {0x20, 0x00, 0x3E}},
      {{0x20, 0x08, 0x00}, 4, "", {0x20, 0x08, 0x00}},
      // Two modifiers are no single option: the modifier byte is dropped.
      {{0x20, 0x03, 0x04}, 0, "A", {0x20, 0x00, 0x04}},
      // A usage no key has: nothing selected, and the code is cleaned.
      {{0x20, 0x00, 0xEE}, -1, "", {0x20, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    KeyPanelState panel;
    // Old text in the edit proves that a code without a key name clears it.
    panel.key_text = "stale";
    // The default must differ from the tested codes, or they would show as the default function.
    // kKeyA would be a poor choice, as 0x20 0x03 0x04 is cleaned to exactly that code.
    const AssignmentCode held = show_panel_code(panel, c.code, {0x20, 0x00, 0x29}, english);
    EXPECT_EQ(panel.function, kFunctionKeyboardKey);
    EXPECT_EQ(panel.modifier_option, c.option) << std::hex << c.code.ToInt();
    EXPECT_EQ(panel.key_text, c.text) << std::hex << c.code.ToInt();
    EXPECT_EQ(held, c.held) << std::hex << c.code.ToInt();
  }
}

TEST(KeyPanel, ShowThenReadGivesTheCodeBack) {
  // These codes survive the trip exactly. One with two modifiers or an unknown usage would not,
  // since showing it already cleans it.
  const AssignmentCode codes[] = {{0x10, 0x08, 0x00}, {0x11, 0x39, 0x94}, {0x12, 0x21, 0xFD}, {0x12, 0x21, 0x05},
                                  {0x14, 0x40, 0x03}, {0x20, 0x04, 0x2C}, {0x20, 0x00, 0x58}, {0x30, 0x26, 0x02},
                                  {0x40, 0x01, 0x00}, {0x70, 0x02, 0x03}, {0x71, 0x01, 0x09}, {0x20, 0x10, 0x2E}};
  for (const AssignmentCode code : codes) {
    KeyPanelState panel;
    const AssignmentCode shown = show_panel_code(panel, code, kKeyA, english);
    // Reading starts from the code that showing returned, as the panel's holder would do;
    // unchanged controls must then rebuild the same bytes.
    EXPECT_EQ(read_panel_code(panel, shown, kKeyA, english, 3), code) << std::hex << code.ToInt();
  }
}

TEST(KeyPanel, TypedKeysReachThePanel) {
  KeyPanelState panel;
  EXPECT_TRUE(capture_typed_key(panel, 0x1E, false, english));
  EXPECT_EQ(panel.key_text, "A");
  EXPECT_EQ(panel.modifier_option, 0) << "no modifier chosen yet: option 0";
  EXPECT_TRUE(capture_typed_key(panel, 0x36, true, english)) << "right Shift";
  EXPECT_EQ(panel.modifier_option, 2) << "the left-hand option stands for both";
  EXPECT_EQ(panel.key_text, "A");
  EXPECT_TRUE(capture_typed_key(panel, 0x1C, true, english));
  EXPECT_EQ(panel.key_text, "Num Enter");
  EXPECT_EQ(panel.modifier_option, 2) << "the modifier stays";
  EXPECT_TRUE(capture_typed_key(panel, 0x1D, true, english)) << "right Ctrl";
  EXPECT_EQ(panel.modifier_option, 1);
  // The captured text and option count only under the keyboard function. Option 1 gives 0x01 and
  // "Num Enter" gives 0x58.
  panel.function = kFunctionKeyboardKey;
  EXPECT_EQ(read(panel), (AssignmentCode{0x20, 0x01, 0x58}));

  // Comparing with a copy of the state shows that a refused key press leaves no half-made change
  // behind.
  const KeyPanelState before = panel;
  EXPECT_FALSE(capture_typed_key(panel, 0x6F, false, english)) << "no key has this code";
  EXPECT_FALSE(capture_typed_key(panel, 0x1E, true, english)) << "nor A with the extended flag";
  EXPECT_EQ(panel, before);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

struct PickCase {
  // Becomes the suffix of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  size_t position;
  bool taken;
  int option;        // modifier option afterwards
  std::string text;  // key text afterwards
};

class KeyPickerTest : public ::testing::TestWithParam<PickCase> {};

// The picker starts from option 1 (LCtrl) and the text "A": a key replaces
// the text and keeps the option, a modifier replaces the option and keeps
// the text, a position that is no keyboard key changes nothing.
TEST_P(KeyPickerTest, APickedKeyIsTakenAsATypedOne) {
  KeyPanelState panel;
  panel.modifier_option = 1;
  panel.key_text = "A";
  const PickCase& c = GetParam();
  // The question and the action must agree on each position, or the picker would offer keys that
  // it then refuses.
  EXPECT_EQ(picker_key_pickable(c.position), c.taken);
  EXPECT_EQ(pick_picker_key(panel, c.position, english), c.taken);
  EXPECT_EQ(panel.modifier_option, c.option);
  EXPECT_EQ(panel.key_text, c.text);
  if (c.taken) {
    panel.function = kFunctionKeyboardKey;
    const AssignmentCode code = read(panel);
    EXPECT_EQ(code.kind, 0x20);
    // The text is still "A" after a modifier was picked, so there is no new key name to read back.
    // Otherwise the name must lead to the usage of the picked key: "Esc" to byte2 of position 0.
    if (c.text != "A") {
      EXPECT_EQ(code.byte2, kKeyboardDefaults[c.position].byte2) << "the name reads back as the key";
    }
  }
}

// Left and right Super, 106 and 125, share option 4 because the options do not tell the sides
// apart. Position 62 does hold a key, but reading does not accept K42 by name, so it cannot be
// picked. 125 and 126 test both sides of the picker's upper end.
INSTANTIATE_TEST_SUITE_P(
    Positions, KeyPickerTest,
    ::testing::Values(PickCase{"esc", 0, true, 1, "Esc"}, PickCase{"print_screen", 13, true, 1, "Print Scr"},
                      PickCase{"gm_is_special", 16, false, 1, "A"}, PickCase{"special_17", 17, false, 1, "A"},
                      PickCase{"empty_18", 18, false, 1, "A"}, PickCase{"k42_cannot_be_named", 62, false, 1, "A"},
                      PickCase{"num_enter", 118, true, 1, "Num Enter"},
                      PickCase{"left_shift", 84, true, 2, "A"}, PickCase{"left_super", 106, true, 4, "A"},
                      PickCase{"fn_is_special", 110, false, 1, "A"}, PickCase{"m1_is_special", 120, false, 1, "A"},
                      PickCase{"right_super", 125, true, 4, "A"}, PickCase{"past_the_picker", 126, false, 1, "A"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
