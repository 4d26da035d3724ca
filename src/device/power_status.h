// What the power display shows for one status record read from a device:
// byte 0 the charge in percent, byte 1 the charging state, byte 3 1 on the
// receiver, byte 5 the phone lying on a mouse pad. Plain data, no widgets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

struct PowerDisplay {
  std::string value_text;                     // "80%"
  int ring_value = 0;                         // 100 - charge: the ring shows what is missing
  std::optional<bool> wireless_logo;          // keyboards and mice only
  std::optional<std::string> status_image;    // unknown charging states keep the picture
  std::optional<std::string> phone_text_key;  // mouse pads only
  std::optional<std::string> phone_image;
  // Language keys: what the card shows (a device's battery, or the phone on
  // a pad), its tooltip, and the charging state's words (none for an unknown state).
  std::string title_key;
  std::string tooltip_key;
  std::optional<std::string> status_text_key;
};

// `kind_code` is the page's kind: 1 keyboard, 2 mouse, 3 mouse pad.
PowerDisplay power_display(const std::array<uint8_t, 6>& status, int kind_code);

}  // namespace corvane
