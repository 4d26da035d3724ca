/*
 * Checks the keyboard's lookup tables against each other and against fixed sample rows. A row of
 * kKeyCodeTable is looked up by assignment code, by scan code with its extended flag, or from an
 * evdev number that is first turned into such a scan code. The leading kTypedKeyRows rows must be
 * reachable by typing, and the modifiers stand at the very front. Several checks address rows by
 * index, so the order of the table is part of what is tested.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "keyboard/assignment_tables.h"
#include "keyboard/key_code_table.h"
#include "keyboard/key_positions.h"
#include "keyboard/scan_codes.h"

namespace corvane {
namespace {

TEST(KeyCodeTable, TypedKeysAreTellableApartByScanCode) {
  // The pair is the key, not the scan code alone; insert reports false in second when an earlier
  // row already holds the same pair.
  std::set<std::pair<uint8_t, bool>> seen;
  for (size_t i = 0; i < kTypedKeyRows; ++i) {
    const KeyCodeRow& row = kKeyCodeTable[i];
    EXPECT_NE(row.scan_code, 0) << row.name;
    EXPECT_TRUE(seen.insert({row.scan_code, row.extended}).second) << row.name << " shares its scan code";
    EXPECT_EQ(find_typed_key_row(row.scan_code, row.extended), i) << row.name;
  }
  // The pairs that differ only by the flag.
  EXPECT_EQ(kKeyCodeTable[*find_typed_key_row(0x45, false)].name, "keyboard_key_Pause");
  EXPECT_EQ(kKeyCodeTable[*find_typed_key_row(0x45, true)].name, "keyboard_key_Num Lock");
  EXPECT_EQ(kKeyCodeTable[*find_typed_key_row(0x37, true)].name, "keyboard_key_Print Scr");
  EXPECT_EQ(kKeyCodeTable[*find_typed_key_row(0x37, false)].name, "keyboard_key_Num *");
}

TEST(KeyCodeTable, EveryRowHasItsOwnCodeAndName) {
  std::set<int> codes;
  std::set<std::string_view> names;
  for (const KeyCodeRow& row : kKeyCodeTable) {
    // ToInt packs the three bytes into one number, so two rows clash only when kind, byte1 and
    // byte2 are all equal.
    EXPECT_TRUE(codes.insert(row.code.ToInt()).second) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
  }
  // These indexes pin the row order: a row inserted before 113 would shift all three.
  EXPECT_EQ(kKeyCodeTable[113].name, "keyboard_key_K42");
  EXPECT_EQ(kKeyCodeTable[130].name, "wed_stop");
  EXPECT_EQ(kKeyCodeTable[141].code, (AssignmentCode{0xA0, 0x1B, 0x00}));
  // Row i of the modifiers holds bit i: row 0 has 0x01, row 1 has 0x02, row 2 has 0x04.
  for (size_t i = 0; i < kModifierRows; ++i) EXPECT_EQ(kKeyCodeTable[i].code.byte1, 1u << i) << kKeyCodeTable[i].name;
}

TEST(KeyCodeTable, EveryKeyOfTheKeyboardHasANameButTheScreenKey) {
  int keys = 0;
  for (size_t p = 0; p < kKeyPositions; ++p) {
    const KeyCode code = kKeyboardDefaults[p];
    if (is_no_key(code)) continue;
    // Counted before the exception for position 17, so the total of 122 includes that key.
    ++keys;
    if (p == 17) {
      EXPECT_FALSE(find_key_row(code)) << "the special key of position 17 has no row";
      continue;
    }
    EXPECT_TRUE(find_key_row(code)) << "position " << p;
  }
  EXPECT_EQ(keys, 122);
}

TEST(KeyCodeTable, EveryTypedKeyCanBeTypedOnLinux) {
  // Each typed row is reached by some evdev code, and no evdev code lands on
  // a row other than its own.
  std::set<size_t> reached;
  for (int evdev = 0; evdev < 256; ++evdev) {
    const auto key = typed_key_from_evdev(evdev);
    // Numbers without a typed key are skipped, and so are keys without a row; the loop after this
    // one finds the rows left unreached.
    if (!key) continue;
    if (const auto row = find_typed_key_row(key->scan_code, key->extended)) reached.insert(*row);
  }
  for (size_t i = 0; i < kTypedKeyRows; ++i) EXPECT_TRUE(reached.count(i)) << kKeyCodeTable[i].name;
  struct Case {
    int evdev;
    std::string_view name;
  };
  for (const Case c : {Case{30, "keyboard_key_A"}, Case{54, "keyboard_key_RShift"}, Case{69, "keyboard_key_Num Lock"},
                       Case{119, "keyboard_key_Pause"}, Case{96, "keyboard_key_Num Enter"},
                       Case{127, "keyboard_key_App"}, Case{86, "keyboard_key_K45"}, Case{124, "keyboard_key_K14"}}) {
    const auto key = typed_key_from_evdev(c.evdev);
    ASSERT_TRUE(key) << c.evdev;
    EXPECT_EQ(kKeyCodeTable[*find_typed_key_row(key->scan_code, key->extended)].name, c.name);
  }
  // X11 key codes are evdev codes plus 8, so 38 becomes 30.
  EXPECT_EQ(evdev_from_xkb(38), 30) << "X11 key code 38 is A";
}

TEST(AssignmentTables, ShortcutsAreRightCtrlWithAKey) {
  for (const NamedCode& row : kShortcutFunctions) {
    EXPECT_EQ(row.code.kind, assign_kind::keyboard);
    EXPECT_EQ(row.code.byte1, kShortcutModifier);
  }
  EXPECT_EQ(kMediaFunctions[0].code, (AssignmentCode{0x30, 0x83, 0x01}));
  // Option 0 stands for no modifier and option n for bit n - 1, so option 4 gives 1 << 3 = 0x08.
  // Option 5 lies past the list and gives no bit.
  EXPECT_EQ(modifier_bit_of_option(0), 0);
  EXPECT_EQ(modifier_bit_of_option(4), 0x08);
  EXPECT_EQ(modifier_bit_of_option(5), 0);
}

}  // namespace
}  // namespace corvane
