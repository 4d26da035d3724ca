/*
 * Checks the two translations between KeyboardSettings and the byte block the keyboard stores.
 * Building starts from the block last read, or from zeros, and overwrites the bytes the program
 * owns; reading starts from the current settings and replaces what the block can tell. Both use
 * the same mode table, so a mode's position in the settings and its value on the keyboard can
 * differ. The tests set one field or byte at a time, except for the last two, which check a whole
 * read and a round trip.
 */
#include <gtest/gtest.h>

#include <vector>

#include "keyboard/settings_block.h"

namespace corvane {
namespace {

// The shipped keyboard modes have value = position, except that here two
// modes sit elsewhere so the translation shows.
const std::vector<int> kModes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 40, 33};

// Starts from default settings and lets the caller change what the case is about, so a check on
// one byte is not disturbed by other fields.
KeyboardSettings settings_with(auto&& change) {
  KeyboardSettings s;
  change(s);
  return s;
}

// An empty last_read stands for a keyboard whose block has not been read. The clock is left at its
// zero value; the clock test calls build_settings_block itself.
SettingsBlock build(const KeyboardSettings& s, const std::vector<uint8_t>& last_read = {}) {
  return build_settings_block(last_read, s, kModes, LocalTime{});
}

// current supplies the settings the block does not carry.
SettingsReadBack read(const SettingsBlock& block, const KeyboardSettings& current = {}) {
  return read_settings_block(block, current, kModes);
}

TEST(SettingsBlock, SpeedRunsTheOtherWayOnTheKeyboard) {
  struct Case {
    uint8_t speed;
    uint8_t byte3;
  };
  // The byte is 5 minus the speed: 3 becomes 2. A speed above 5 is held at 5 first, so 200 gives 0
  // and not a wrapped byte.
  for (const Case c : {Case{0, 5}, Case{5, 0}, Case{3, 2}, Case{200, 0}}) {
    const SettingsBlock b = build(settings_with([&](KeyboardSettings& s) { s.light.speed = c.speed; }));
    EXPECT_EQ(b[3], c.byte3) << "speed " << int(c.speed);
  }
  struct ReadCase {
    uint8_t byte3;
    uint8_t speed;
  };
  // Reading uses the same subtraction and the same limit: 9 counts as 5 and gives speed 0.
  for (const ReadCase c : {ReadCase{2, 3}, ReadCase{0, 5}, ReadCase{5, 0}, ReadCase{9, 0}}) {
    SettingsBlock b{};
    b[3] = c.byte3;
    EXPECT_EQ(read(b).settings.light.speed, c.speed) << "byte 3 = " << int(c.byte3);
  }
}

TEST(SettingsBlock, ClockIsBcdAtTheTurnOfTheYear) {
  // 2009-12-31 23:59:58 was a Thursday.
  const LocalTime t{2009, 12, 31, 23, 59, 58, 4};
  const SettingsBlock b = build_settings_block({}, KeyboardSettings{}, kModes, t);
  // Seven bytes from 35 to 41: second, minute, hour, weekday, day, month and the last two digits
  // of the year. In BCD each decimal digit fills half a byte, so 58 is stored as 0x58 and 2009 as
  // 0x09.
  const std::vector<uint8_t> clock(b.begin() + 35, b.begin() + 42);
  EXPECT_EQ(clock, (std::vector<uint8_t>{0x58, 0x59, 0x23, 4, 0x31, 0x12, 0x09}));
  EXPECT_EQ(b[47], 1);
}

TEST(SettingsBlock, FrameIntervalIsLittleEndianAndReadsBack) {
  struct Case {
    int interval;
    uint8_t lo, hi;
  };
  // 300 is 0x012C, so 0x2C goes to byte 43 and 0x01 to byte 44. Values outside 16 bits are
  // clamped: without that, 70000 would be sent as 4464.
  for (const Case c : {Case{300, 0x2C, 0x01}, Case{0, 0, 0}, Case{65535, 0xFF, 0xFF}, Case{70000, 0xFF, 0xFF},
                       Case{-5, 0, 0}}) {
    const SettingsBlock b = build(settings_with([&](KeyboardSettings& s) { s.frame_interval = c.interval; }));
    EXPECT_EQ(b[43], c.lo) << c.interval;
    EXPECT_EQ(b[44], c.hi) << c.interval;
  }
  SettingsBlock b{};
  b[43] = 0x2C;
  b[44] = 0x01;
  EXPECT_EQ(read(b).settings.frame_interval, 300);
}

TEST(SettingsBlock, SystemWordsGoToTheirBytes) {
  KeyboardSettings s;
  // The words hold pairs: repeat and delay, 6-key flag and polling, W flag and Windows-key lock,
  // then debounce alone. The block has another order, with the W flag in byte 19 ahead of the
  // 6-key flag in byte 20.
  s.system.words = {KeyboardSystemStages::Pack(20, 2), KeyboardSystemStages::Pack(1, 7),
                    KeyboardSystemStages::Pack(1, 1), 250};
  const SettingsBlock b = build(s);
  EXPECT_EQ(b[19], 1) << "W flag";
  EXPECT_EQ(b[20], 1) << "6-key flag";
  EXPECT_EQ(b[21], 1) << "Windows-key lock";
  EXPECT_EQ(b[22], 7) << "a polling value outside the options is still sent as it is";
  EXPECT_EQ(b[45], 250) << "debounce";
}

TEST(SettingsBlock, ModesTranslateBothWays) {
  struct Case {
    uint8_t position;
    uint8_t byte1;
  };
  // Position 23 holds the value 40 in the table. Positions 21 and 22 go out as 0xFE whatever the
  // table says, and 30 lies past its 25 entries, so it is sent unchanged.
  for (const Case c : {Case{10, 10}, Case{23, 40}, Case{21, 0xFE}, Case{22, 0xFE}, Case{30, 30}}) {
    const SettingsBlock b = build(settings_with([&](KeyboardSettings& s) { s.light.mode = c.position; }));
    EXPECT_EQ(b[1], c.byte1) << "position " << int(c.position);
  }
  struct ReadCase {
    uint8_t byte1;
    uint8_t current;
    uint8_t position;
    bool restart;
  };
  // 0xFE does not tell 21 from 22, so the current mode stays and nothing restarts. A value the
  // table lacks, such as 99, is taken as the position. The effect restarts when the mode changes,
  // and for mode 19 even when it does not.
  for (const ReadCase c : {ReadCase{40, 3, 23, true}, ReadCase{0xFE, 7, 7, false}, ReadCase{99, 3, 99, true},
                           ReadCase{5, 5, 5, false}, ReadCase{19, 19, 19, true}}) {
    SettingsBlock b{};
    b[1] = c.byte1;
    const SettingsReadBack r = read(b, settings_with([&](KeyboardSettings& s) { s.light.mode = c.current; }));
    EXPECT_EQ(r.settings.light.mode, c.position) << "byte 1 = " << int(c.byte1);
    EXPECT_EQ(r.restart_effect, c.restart) << "byte 1 = " << int(c.byte1);
  }
}

TEST(SettingsBlock, BytesNotOwnedGoBackAsRead) {
  std::vector<uint8_t> last(kKeyboardSettingsBlockSize);
  // Gives the bytes checked below different non-zero values, 0xA9 for byte 9 up to 0xD0 for byte
  // 48, so a byte that was cleared or came from the wrong place shows.
  for (size_t i = 0; i < last.size(); ++i) last[i] = static_cast<uint8_t>(0xA0 + i);
  const SettingsBlock b = build(KeyboardSettings{}, last);
  for (size_t i : {9, 10, 15, 17, 23, 24, 26, 34, 42, 46, 48}) EXPECT_EQ(b[i], last[i]) << "byte " << i;
  // Bytes 0 and 16 held 0xA0 and 0xB0 in the block read before; the build sets both to 0.
  EXPECT_EQ(b[0], 0) << "always on-board profile 0";
  EXPECT_EQ(b[16], 0);
  const SettingsBlock from_nothing = build(KeyboardSettings{}, {});
  EXPECT_EQ(from_nothing[17], 0) << "no block read yet: zeros";
}

TEST(SettingsBlock, ReadTakesLightingAndFlagsButKeepsRepeatAndPolling) {
  KeyboardSettings current;
  // These values differ from the ones in the block, so each check below shows whether a setting
  // came from the block or was kept. Polling is 2 here and byte 22 is 0, and the result must still
  // be 2.
  current.system.words = {KeyboardSystemStages::Pack(20, 3), KeyboardSystemStages::Pack(0, 2),
                          KeyboardSystemStages::Pack(0, 0), 1};
  SettingsBlock b{};
  b[1] = 4;
  b[2] = 9;
  b[4] = 2;
  b[5] = 7;
  b[6] = 0x10;
  b[7] = 0x20;
  b[8] = 0x30;
  b[18] = 3;
  b[19] = 1;
  b[20] = 1;
  b[21] = 1;
  b[22] = 0;
  b[25] = 6;
  b[45] = 200;
  const KeyboardSettings r = read(b, current).settings;
  EXPECT_EQ(r.light.mode, 4);
  EXPECT_EQ(r.light.brightness, 9);
  EXPECT_EQ(r.light.direction, 2);
  EXPECT_EQ(r.light.multicolor, 1) << "multicolour is a flag";
  EXPECT_EQ((std::array<uint8_t, 3>{r.light.red, r.light.green, r.light.blue}), (std::array<uint8_t, 3>{0x10, 0x20, 0x30}));
  EXPECT_EQ(r.light.zzcc_mode, 3);
  EXPECT_EQ(r.light.custom_group, 6);
  EXPECT_EQ(r.system.w_flag(), 1);
  EXPECT_EQ(r.system.key6_flag(), 1);
  EXPECT_EQ(r.system.win_flag(), 1);
  EXPECT_EQ(r.system.key_shake(), 200);
  EXPECT_EQ(r.system.repeat(), 20);
  EXPECT_EQ(r.system.repeat_delay(), 3);
  EXPECT_EQ(r.system.polling_rate(), 2) << "byte 22 is not read back";
}

// The mode goes out as 40 and comes back as position 23. The same settings serve as current,
// because repeat rate, repeat delay and polling are not taken from the block and would otherwise
// be lost in the comparison.
TEST(SettingsBlock, BuildThenReadKeepsTheSettings) {
  KeyboardSettings s;
  s.light = {23, 4, 2, 1, 1, 9, 8, 7, {}, 2, 3, 0};
  s.system.words = {KeyboardSystemStages::Pack(5, 1), KeyboardSystemStages::Pack(1, 3),
                    KeyboardSystemStages::Pack(1, 0), 42};
  s.frame_interval = 1234;
  const SettingsReadBack r = read(build(s), s);
  EXPECT_EQ(r.settings, s);
  EXPECT_FALSE(r.restart_effect);
}

}  // namespace
}  // namespace corvane
