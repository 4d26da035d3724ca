/*
 * Turns a udev device into a NodeIdentity, loads the descriptor bytes behind it, and expands
 * identity and parsed collections into HidDeviceInfo entries. During enumeration the steps depend
 * on each other in that order: hid_syspath from the identity locates the descriptor file, and the
 * collections parsed from its bytes come back in together with the identity. No state is kept
 * between calls.
 */
#include "device/linux/hidraw_node.h"

#include <libudev.h>

#include <fstream>
#include <iterator>

#include "device/linux/hidraw_sysfs_text.h"

namespace corvane::hidraw {
namespace {

// Kernel descriptors are at most 4096 bytes; the margin keeps a bad file from
// growing without bound.
constexpr std::size_t kMaxDescriptorBytes = 16 * 1024;

// udev returns null for a missing property, and building a string_view from null is undefined; as
// empty text it simply fails to parse.
std::string_view text_or_empty(const char* text) { return text ? std::string_view(text) : std::string_view(); }

}  // namespace

std::optional<NodeIdentity> read_node_identity(udev_device* hidraw_device) {
  if (!hidraw_device) return std::nullopt;
  // The parents found here belong to hidraw_device and are released with it, so they must not be
  // unreferenced.
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw_device, "hid", nullptr);
  if (!hid) return std::nullopt;
  const auto id = parse_hid_id(text_or_empty(udev_device_get_property_value(hid, "HID_ID")));
  if (!id) return std::nullopt;

  NodeIdentity identity;
  identity.bus = id->bus;
  identity.vendor_id = id->vendor_id;
  identity.product_id = id->product_id;
  identity.hid_syspath = text_or_empty(udev_device_get_syspath(hid));

  if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hidraw_device, "usb", "usb_device")) {
    identity.version = parse_sysfs_hex16(text_or_empty(udev_device_get_sysattr_value(usb, "bcdDevice"))).value_or(0);
  }
  // Kept optional so that a real interface 0 from USB is not mistaken for "not found" and replaced
  // by the HID_PHYS number below.
  std::optional<int> interface_number;
  if (udev_device* usb_interface =
          udev_device_get_parent_with_subsystem_devtype(hidraw_device, "usb", "usb_interface")) {
    if (const auto number =
            parse_sysfs_hex16(text_or_empty(udev_device_get_sysattr_value(usb_interface, "bInterfaceNumber")))) {
      interface_number = *number;
    }
  }
  if (!interface_number) {
    interface_number = interface_from_hid_phys(text_or_empty(udev_device_get_property_value(hid, "HID_PHYS")));
  }
  // HidrawBackend compares this number with the one in a path, so changing the order of the
  // sources or this default can stop existing paths from matching.
  identity.interface_number = interface_number.value_or(0);
  return identity;
}

std::vector<uint8_t> read_sysfs_report_descriptor(const std::string& hid_syspath) {
  // Binary with zero bytes inside: read as a file, not as a udev attribute string.
  std::ifstream file(hid_syspath + "/report_descriptor", std::ios::binary);
  if (!file) return {};
  std::vector<uint8_t> bytes;
  char chunk[1024];
  // The last, short read sets the stream's fail state but still delivers bytes, so gcount()
  // decides: 1500 bytes arrive as 1024, then 476, then 0 ends the loop.
  while (bytes.size() < kMaxDescriptorBytes && file.read(chunk, sizeof chunk).gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
  }
  // Reaching the limit discards everything, since a descriptor cut off there would describe the
  // wrong collections.
  if (bytes.size() >= kMaxDescriptorBytes) return {};
  return bytes;
}

std::vector<HidDeviceInfo> describe_collections(std::string_view node, const NodeIdentity& identity,
                                                const std::vector<TopLevelCollection>& collections,
                                                bool accessible) {
  std::vector<HidDeviceInfo> infos;
  infos.reserve(collections.size());
  for (std::size_t i = 0; i < collections.size(); ++i) {
    const auto& collection = collections[i];
    HidDeviceInfo info;
    // HidrawBackend::open picks its entry with collection - 1 and reads 0 as "no number given", so
    // entries must keep the order of `collections` and skip none.
    info.collection = static_cast<int>(i + 1);
    info.path = make_hid_path(node, identity.vendor_id, identity.product_id, identity.interface_number,
                              info.collection);
    info.vendor_id = identity.vendor_id;
    info.product_id = identity.product_id;
    info.version = identity.version;
    info.interface_number = identity.interface_number;
    info.usage_page = collection.usage_page;
    info.usage = collection.usage;
    info.input_report_length = collection.input_report_length;
    info.output_report_length = collection.output_report_length;
    info.feature_report_length = collection.feature_report_length;
    info.accessible = accessible;
    infos.push_back(std::move(info));
  }
  return infos;
}

}  // namespace corvane::hidraw
