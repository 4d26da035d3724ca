// Finds the hidraw node that the kernel made for a connection, by the phys
// string of its hid device.
#pragma once

#include <string>

namespace corvane::simdev {

// "/dev/hidrawN" of the hid device whose HID_PHYS is `phys`; "" when none is there.
std::string find_hidraw_node(const std::string& phys);

}  // namespace corvane::simdev
