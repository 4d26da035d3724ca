// The texts that sysfs and the hid device's uevent give about a hidraw node,
// read as numbers. Each returns nullopt for text it does not recognise.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane::hidraw {

struct HidId {
  uint16_t bus = 0;
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
};

// HID_ID of the hid device: "0003:0000320F:0000511B" (bus:vendor:product, hex).
std::optional<HidId> parse_hid_id(std::string_view text);

// The interface number at the end of HID_PHYS: "usb-0000:00:14.0-1/input1" gives 1.
std::optional<int> interface_from_hid_phys(std::string_view phys);

// A 16-bit hexadecimal sysfs attribute such as bcdDevice ("0204\n") or
// bInterfaceNumber ("01\n").
std::optional<uint16_t> parse_sysfs_hex16(std::string_view text);

}  // namespace corvane::hidraw
