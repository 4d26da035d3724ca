// Finds the hidraw node that the kernel made for a connection, by the phys
// string of its hid device.
#pragma once

#include <string>

namespace corvane::simdev {

// "/dev/hidrawN" of the hid device whose HID_PHYS is `phys`; "" when none is there.
std::string find_hidraw_node(const std::string& phys);

// Is the hidraw device of `node` ("/dev/hidrawN") still there? A USB
// disconnect takes the hid device's attributes away first and the hidraw
// device, which still opens until then, last: only its sysfs entry and its
// node tell that it is gone.
bool hidraw_node_exists(const std::string& node);

}  // namespace corvane::simdev
