/*
 * Checks how key assignments, a position map and the table read from the device combine into the
 * bytes to send. The map turns a key position into a device key, and each device key owns three
 * bytes of the image. A macro key carries the macro's place in the upload list instead of its
 * number, so list and image have to agree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "keyboard/key_position_map.h"
#include "keyboard/key_table_image.h"

namespace corvane {
namespace {

KeyAssignRecord key(uint16_t index, AssignmentCode current, AssignmentCode fallback = {0x20, 0x00, 0x04}) {
  return {index, current, index, fallback};
}

std::vector<uint8_t> table_of(const std::vector<AssignmentCode>& codes) {
  std::vector<uint8_t> t;
  for (const AssignmentCode c : codes) t.insert(t.end(), {c.kind, c.byte1, c.byte2});
  return t;
}

TEST(KeyTableImage, MacroKeysCarryTheirSlotAndMissingMacrosTheirDefault) {
  // Keys 0..3 on device keys 3, 2, 1, 0; key 4 has no device key.
  const std::vector<uint8_t> map = {3, 2, 1, 0, kNoDeviceKey};
  const std::vector<KeyAssignRecord> keys = {
      key(0, {0x70, 7, 1}), key(1, {0x71, 7, 4}), key(2, {0x70, 2, 0}), key(3, {0x70, 9, 0}, {0x20, 0, 0x29}),
      key(4, {0x70, 5, 0})};
  // Macro 7 is used by two keys but listed once, in the order of first use. Macro 5 exists, yet
  // its key has no device key.
  EXPECT_EQ(macro_upload_list(keys, map, 9), (std::vector<int>{7, 2})) << "macro 9 of 9 does not exist";
  const std::vector<uint8_t> image = build_key_table_image({}, 12, map, keys, 9);
  // Key 0 sits on device key 3, so its bytes come last. Macro 7 heads the upload list and becomes
  // slot 0, macro 2 becomes slot 1, and the third byte stays as stored.
  EXPECT_EQ(image, table_of({{0x20, 0, 0x29}, {0x70, 1, 0}, {0x71, 0, 4}, {0x70, 0, 1}}));
  EXPECT_EQ(macro_upload_list(keys, map, 6), (std::vector<int>{2})) << "a key without a device key adds nothing";
}

TEST(KeyTableImage, StartsFromTheTableReadAndStaysInsideIt) {
  const std::vector<uint8_t> base = table_of({{0x20, 0, 0x04}, {0x20, 0, 0x05}});
  // A map pointing beyond the table (a key table smaller than the map expects).
  const std::vector<uint8_t> map = {1, 7};
  const std::vector<KeyAssignRecord> keys = {key(0, {0x30, 0xE2, 0x00}), key(1, {0x30, 0xE9, 0x00})};
  // Nine bytes hold three device keys. Key 1 maps to device key 7, which would start at byte 21,
  // so it is dropped; the third device key is not in the six-byte base and stays zero.
  const std::vector<uint8_t> image = build_key_table_image(base, 9, map, keys, 0);
  EXPECT_EQ(image, (std::vector<uint8_t>{0x20, 0, 0x04, 0x30, 0xE2, 0x00, 0, 0, 0}));
  EXPECT_TRUE(build_key_table_image(base, 0, map, keys, 0).empty());
  EXPECT_EQ(build_key_table_image(base, 6, map, {}, 0), base) << "an empty key list sends the table as read";
}

TEST(KeyTableImage, DuplicateFactoryCodeMapsToTheFirstDeviceKey) {
  // Esc twice, then A; position 0 is Esc, position 64 is A.
  const std::vector<uint8_t> table = table_of({{0x20, 0, 0x29}, {0x20, 0, 0x29}, {0x20, 0, 0x04}});
  const std::vector<uint8_t> map = build_key_position_map(table, 3);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[64], 2);
  EXPECT_EQ(map[1], kNoDeviceKey) << "F1 is missing from this table";
  std::vector<KeyAssignRecord> keys(kKeyPositions);
  for (size_t p = 0; p < kKeyPositions; ++p) keys[p] = key(static_cast<uint16_t>(p), kKeyboardDefaults[p]);
  keys[0].current = {0x40, 0x02, 0x00};
  // No position maps to the second Esc key, so it keeps the base table's bytes although position 0
  // is reassigned.
  const std::vector<uint8_t> image = build_key_table_image(table, 9, map, keys, 0);
  EXPECT_EQ(image, table_of({{0x40, 0x02, 0x00}, {0x20, 0, 0x29}, {0x20, 0, 0x04}}));
}

TEST(KeyTableImage, KeysOfMissingMacrosGetTheirDefaultBack) {
  std::vector<KeyAssignRecord> keys = {key(0, {0x70, 5, 0}), key(1, {0x71, 2, 3}), key(2, {0x30, 0xE2, 0})};
  // Macro numbers count from zero: with 3 macros, 2 is the last that exists.
  EXPECT_TRUE(reset_missing_macro_keys(keys, 3));
  EXPECT_EQ(keys[0].current, keys[0].fallback) << "macro 5 with 3 macros";
  EXPECT_EQ(keys[1].current, (AssignmentCode{0x71, 2, 3}));
  EXPECT_EQ(keys[2].current, (AssignmentCode{0x30, 0xE2, 0}));
  EXPECT_FALSE(reset_missing_macro_keys(keys, 3)) << "nothing left to change";
}

}  // namespace
}  // namespace corvane
