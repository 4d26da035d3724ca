/*
 * Sends macro or recoil images to a device within a configuration session. upload_macro_image
 * refreshes the device information, compares the image's length with the capacity found there, and
 * leaves the session itself to send_device_image.
 */
#include "macro/macro_upload.h"

#include "device/config_sequence.h"
#include "device/result_codes.h"
#include "macro/macro_image.h"

namespace corvane {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = -1;

}  // namespace

int send_device_image(DeviceLink& link, std::span<const uint8_t> image, ImageWrite write, bool ask_wireless) {
  if (!link.connected()) return kDone;
  ConfigSequence sequence{.steps = [&] { return write(link, image); }, .end_argument = 1};
  if (ask_wireless) sequence.reachable = [&] { return query_wireless(link); };
  return run_config_sequence(link, sequence) == result::kSuccess ? kDone : kFailed;
}

int upload_macro_image(DeviceLink& link, std::array<uint8_t, kDeviceInfoSize>& info,
                       std::span<const std::vector<MacroEvent>> macros, bool ask_wireless) {
  if (link.connected()) {
    if (ask_wireless && !query_wireless(link)) return kDone;
    // The read goes into a copy, so a failed one leaves the caller's information as it was.
    std::array<uint8_t, kDeviceInfoSize> fresh = info;
    if (read_device_info(link, fresh) != result::kSuccess) return kFailed;
    info = fresh;
  }
  if (macros.empty()) return kDone;
  const size_t length = macro_image_length(macros);
  // An overflow is returned as a positive count, which keeps it apart from kDone (0) and kFailed
  // (-1).
  if (const int over = macro_overflow(length, macro_capacity(info)); over > 0) return over;
  return send_device_image(link, build_macro_image(macros), write_macro_memory, ask_wireless);
}

}  // namespace corvane
