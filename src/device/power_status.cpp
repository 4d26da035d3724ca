#include "device/power_status.h"

#include <algorithm>

namespace corvane {
namespace {

struct PhoneRow {
  uint8_t type;
  const char* text_key;
  const char* image;
};

constexpr std::array<const char*, 3> kChargeImages = {"power/powered.png", "power/powering.png", "power/power.png"};
// The charging states in words, by the same byte: charged, charging, not charging.
constexpr std::array<const char*, 3> kChargeTexts = {"power_charged_text", "power_charging_text",
                                                     "power_not_charging_text"};

constexpr std::array<PhoneRow, 4> kPhones = {{
    {1, "Phone_type_iphone", "power/Phone_type_iphone.png"},
    {2, "Phone_type_samsung", "power/Phone_type_samsung.png"},
    {3, "Phone_type_other", "power/Phone_type_other.png"},
    {0, "Phone_type_no_device", "power/Phone_type_no_device.png"},  // any other value
}};

}  // namespace

PowerDisplay power_display(const std::array<uint8_t, 6>& status, int kind_code) {
  PowerDisplay out;
  // A charge above 100 % is the device's fault; shown as full, the ring
  // never sweeps backwards.
  const int charge = std::min<int>(status[0], 100);
  out.value_text = std::to_string(charge) + "%";
  out.ring_value = 100 - charge;
  if (kind_code == 1 || kind_code == 2) out.wireless_logo = status[3] == 1;
  if (status[1] < kChargeImages.size()) {
    out.status_image = kChargeImages[status[1]];
    out.status_text_key = kChargeTexts[status[1]];
  }
  // A pad shows the phone's charge; the other kinds their own battery.
  out.title_key = kind_code == 3 ? "power_phone_title" : "power_battery_title";
  out.tooltip_key = kind_code == 3 ? "power_phone_tip" : "power_battery_tip";
  if (kind_code == 3) {
    const PhoneRow* row = &kPhones.back();
    for (const auto& p : kPhones)
      if (p.type != 0 && p.type == status[5]) row = &p;
    out.phone_text_key = row->text_key;
    out.phone_image = row->image;
  }
  return out;
}

}  // namespace corvane
