// The headset's LED reports: bytes of a frame, and only changed reports sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "headset/headset_led_reports.h"

namespace corvane {
namespace {

using Leds = std::array<HeadsetLedColour, kHeadsetLedCount>;

Leds all(HeadsetLedColour c) {
  Leds leds;
  leds.fill(c);
  return leds;
}

TEST(HeadsetLedReports, EveryReportHasItsHeaderItsLedsAndZeroTail) {
  Leds leds{};
  // Only red is set, with a different value for each LED from 0 to 120, so a value that lands in
  // the wrong byte or report shows up.
  for (int i = 0; i < kHeadsetLedCount; ++i) leds[i] = {static_cast<uint8_t>(10 * i), 0, 0, 255};
  const HeadsetLedFrame frame = encode_headset_leds(leds);
  const std::array<std::pair<uint8_t, uint8_t>, 12> heads = {{{0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD},
                                                              {0x22, 0xAB}, {0x22, 0xAE}, {0x44, 0xAB}, {0x44, 0xAE},
                                                              {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF}}};
  // Reports come in threes of four: red is 0 to 3, green 4 to 7, blue 8 to 11. Within a colour,
  // 0x22 takes its two reports first, then 0x44.
  for (size_t r = 0; r < frame.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(frame[r][0], 0xFF);
    EXPECT_EQ(frame[r][1], heads[r].first);
    EXPECT_EQ(frame[r][2], heads[r].second);
    EXPECT_EQ(frame[r][3], 0);
    for (int b = 11; b < kHeadsetLedReportSize; ++b) EXPECT_EQ(frame[r][b], 0);
  }
  // Red of LEDs 0..6, then of 7..12 with byte 10 left 0: 10 * i * 255 / 256.
  EXPECT_EQ(std::vector<uint8_t>(frame[0].begin() + 4, frame[0].begin() + 11),
            (std::vector<uint8_t>{0, 9, 19, 29, 39, 49, 59}));
  // Report 3 is the second red report for 0x44. LED 7 gives 70 * 255 / 256 = 69 after truncation,
  // LED 12 gives 119.
  EXPECT_EQ(std::vector<uint8_t>(frame[3].begin() + 4, frame[3].begin() + 11),
            (std::vector<uint8_t>{69, 79, 89, 99, 109, 119, 0}));
  // The comparison starts at byte 3 because byte 1 differs between the two drivers.
  EXPECT_TRUE(std::equal(frame[0].begin() + 3, frame[0].end(), frame[2].begin() + 3));  // both drivers
  EXPECT_EQ(frame[4][4], 0);  // no green
}

struct ModeCase {
  const char* name;
  Leds leds;
  int report;  // 0-based
  int byte;
  uint8_t value;
};

// The expected values are colour * level / 256, truncated and then capped: 255 * 255 / 256 = 254
// becomes 247, 255 * 128 / 256 is 127, and 200 * 128 / 256 is 100.
TEST(HeadsetLedReports, ValuesFollowColourAndLevelAndStopAt247) {
  Leds one_blue{};
  // LED 12 is the sixth LED of the second blue report, so its value sits at byte 4 + 5 = 9 of
  // report 9, and again in report 11 for the other driver.
  one_blue[12] = {0, 0, 200, 128};
  const ModeCase cases[] = {
      {"white at full level", all({255, 255, 255, 255}), 0, 4, 247},
      {"white at full level, blue of LED 12", all({255, 255, 255, 255}), 11, 9, 247},
      {"static green at half level", all({0, 255, 0, 128}), 5, 6, 127},
      {"breathing step at level 0", all({255, 0, 0, 0}), 0, 4, 0},
      {"one blue LED", one_blue, 9, 9, 100},
      {"one blue LED, others dark", one_blue, 9, 8, 0},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encode_headset_leds(c.leds)[c.report][c.byte], c.value);
  }
}

TEST(HeadsetLedReports, OnlyChangedReportsAreSentAndFailedOnesAgain) {
  HeadsetLedSender sender;
  std::vector<HeadsetLedReport> sent;
  bool fail_next = false;
  auto send = [&](std::span<const uint8_t> r) {
    // The flag clears itself, so exactly one send fails, and a failed report never gets into
    // `sent`.
    if (fail_next) {
      fail_next = false;
      return false;
    }
    HeadsetLedReport copy{};
    std::copy(r.begin(), r.end(), copy.begin());
    sent.push_back(copy);
    return true;
  };
  Leds leds = all({10, 20, 30, 255});
  EXPECT_EQ(sender.send(encode_headset_leds(leds), send), 12);
  EXPECT_EQ(sender.send(encode_headset_leds(leds), send), 0);

  leds[2].red = 200;  // red of LEDs 0..6 on both drivers
  sent.clear();
  EXPECT_EQ(sender.send(encode_headset_leds(leds), send), 2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0][1], 0x22);
  EXPECT_EQ(sent[1][1], 0x44);

  leds[9].green = 99;  // reports 6 and 8; the first send fails
  fail_next = true;
  // The failure does not stop the frame: the other changed report still goes out, and only
  // delivered ones are counted.
  EXPECT_EQ(sender.send(encode_headset_leds(leds), send), 1);
  EXPECT_EQ(sender.send(encode_headset_leds(leds), send), 1);  // the failed one again
  EXPECT_EQ(sender.send(encode_headset_leds(leds), send), 0);

  // After a reset the same unchanged frame counts as new, so all 12 reports go out.
  sender.reset();
  EXPECT_EQ(sender.send(encode_headset_leds(leds), send), 12);
}

}  // namespace
}  // namespace corvane
