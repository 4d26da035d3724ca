// What a hidraw node is: the numbers of its device and interface, found
// through udev and sysfs without opening the node, and the HidDeviceInfo of
// each of its top-level collections.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid_backend.h"
#include "device/report_descriptor.h"

struct udev_device;

namespace corvane::hidraw {

struct NodeIdentity {
  uint16_t bus = 0;
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  uint16_t version = 0;      // bcdDevice of the USB device; 0 off USB
  int interface_number = 0;  // USB interface, else the "/inputN" of HID_PHYS, else 0
  std::string hid_syspath;   // the parent hid device in sysfs
};

// Reads the identity of the hidraw node `hidraw_device`; nullopt when it has
// no hid parent (the device is going away) or the parent's HID_ID is unreadable.
std::optional<NodeIdentity> read_node_identity(udev_device* hidraw_device);

// The hid device's report descriptor from sysfs (readable by everyone, so
// enumeration needs no access to the node); empty when it cannot be read.
std::vector<uint8_t> read_sysfs_report_descriptor(const std::string& hid_syspath);

// One entry per top-level collection of the node, numbered from 1.
std::vector<HidDeviceInfo> describe_collections(std::string_view node, const NodeIdentity& identity,
                                                const std::vector<TopLevelCollection>& collections,
                                                bool accessible);

}  // namespace corvane::hidraw
