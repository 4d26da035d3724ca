/*
 * Encodes the headset's LED colours as a fixed set of reports and sends those that changed. The
 * encoder scales each colour by its LED's level and spreads the channels over the reports by the
 * layout table; the sender compares each report with the last one sent successfully.
 */
#include "headset/headset_led_reports.h"

#include <algorithm>

namespace corvane {
namespace {

// Report order: each colour goes to both LED drivers (0x22, 0x44), first
// LEDs 0..6, then LEDs 7..12.
struct ReportLayout {
  uint8_t driver;
  uint8_t address;
  int channel;  // 0 red, 1 green, 2 blue
  int first_led;
};

constexpr std::array<ReportLayout, kHeadsetLedReportCount> kReportLayouts = {{
    {0x22, 0xAA, 0, 0}, {0x22, 0xAD, 0, 7}, {0x44, 0xAA, 0, 0}, {0x44, 0xAD, 0, 7},
    {0x22, 0xAB, 1, 0}, {0x22, 0xAE, 1, 7}, {0x44, 0xAB, 1, 0}, {0x44, 0xAE, 1, 7},
    {0x22, 0xAC, 2, 0}, {0x22, 0xAF, 2, 7}, {0x44, 0xAC, 2, 0}, {0x44, 0xAF, 2, 7},
}};
constexpr int kValuesPerReport = 7;
constexpr int kFirstValueByte = 4;

// Dividing by 256 keeps the result just below the input even at full level: 255 at level 255 gives
// 254, at level 128 gives 127, before the cap.
uint8_t scaled(uint8_t value, uint8_t level) {
  return static_cast<uint8_t>(std::min<int>(value * level / 256, kHeadsetLedMaxValue));
}

}  // namespace

HeadsetLedFrame encode_headset_leds(std::span<const HeadsetLedColour> leds) {
  std::array<std::array<uint8_t, kHeadsetLedCount>, 3> channels{};
  const size_t n = std::min<size_t>(leds.size(), kHeadsetLedCount);
  for (size_t i = 0; i < n; ++i) {
    channels[0][i] = scaled(leds[i].red, leds[i].level);
    channels[1][i] = scaled(leds[i].green, leds[i].level);
    channels[2][i] = scaled(leds[i].blue, leds[i].level);
  }
  HeadsetLedFrame frame{};
  for (size_t r = 0; r < kReportLayouts.size(); ++r) {
    const ReportLayout& layout = kReportLayouts[r];
    HeadsetLedReport& report = frame[r];
    report[0] = 0xFF;
    report[1] = layout.driver;
    report[2] = layout.address;
    // The second group has six LEDs (7 to 12), so its seventh value byte stays 0. LEDs missing
    // from the input are sent as dark.
    for (int v = 0; v < kValuesPerReport && layout.first_led + v < kHeadsetLedCount; ++v)
      report[kFirstValueByte + v] = channels[layout.channel][layout.first_led + v];
  }
  return frame;
}

int HeadsetLedSender::send(const HeadsetLedFrame& frame, const Send& send_report) {
  int sent = 0;
  for (size_t r = 0; r < frame.size(); ++r) {
    if (last_[r] == frame[r]) continue;
    if (send_report(frame[r])) {
      last_[r] = frame[r];
      ++sent;
    } else {
      // Forgetting the report makes it differ from any frame, so the next send tries it again even
      // if the colours are unchanged.
      last_[r].reset();
    }
  }
  return sent;
}

}  // namespace corvane
