// The headset's lights: thirteen LEDs driven by twelve 17-byte HID output
// reports per frame, and a sender that only sends the reports that changed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace corvane {

inline constexpr int kHeadsetLedCount = 13;
inline constexpr int kHeadsetLedReportSize = 17;
inline constexpr int kHeadsetLedReportCount = 12;
// The LEDs' drivers take at most this value.
inline constexpr uint8_t kHeadsetLedMaxValue = 247;

// One LED as the key colour buffer holds it: a colour and its level.
struct HeadsetLedColour {
  uint8_t red = 0, green = 0, blue = 0, level = 0;
};

using HeadsetLedReport = std::array<uint8_t, kHeadsetLedReportSize>;
using HeadsetLedFrame = std::array<HeadsetLedReport, kHeadsetLedReportCount>;

// The twelve reports of one frame. LEDs past the end of `leds` are dark.
HeadsetLedFrame encode_headset_leds(std::span<const HeadsetLedColour> leds);

// Sends a frame's reports that differ from what the headset last accepted; a
// report whose send failed is sent again with the next frame, and a failed
// send does not stop the others. Returns the number of reports sent.
class HeadsetLedSender {
 public:
  using Send = std::function<bool(std::span<const uint8_t> report)>;
  int send(const HeadsetLedFrame& frame, const Send& send_report);
  // Forget what was sent (the headset was unplugged): the next frame goes out whole.
  void reset() { last_.fill(std::nullopt); }

 private:
  std::array<std::optional<HeadsetLedReport>, kHeadsetLedReportCount> last_{};
};

}  // namespace corvane
