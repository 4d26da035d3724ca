/*
 * Lists the device kinds whose command interface is present but cannot be opened, by matching each
 * enumerated interface against the supported rows and then the kinds. An enumeration that fails
 * gives the same empty list as a system without such devices.
 */
#include "app/device_access.h"

#include <vector>

#include "device/device_kinds.h"
#include "device/hid_backend.h"
#include "device/supported_interfaces.h"

namespace corvane {

QStringList inaccessible_device_kinds(HidBackend& backend) {
  QStringList kinds;
  std::vector<HidDeviceInfo> present;
  if (!backend.enumerate(present)) return kinds;
  for (const HidDeviceInfo& info : present) {
    if (info.accessible) continue;
    const auto row = find_supported_row(info.vendor_id, info.product_id, static_cast<uint16_t>(info.interface_number),
                                        static_cast<uint16_t>(info.collection));
    // A device may expose several interfaces; those in other roles are passed over.
    if (!row || kSupportedInterfaces[*row].role != kCommandRole) continue;
    const auto kind = find_kind_row(*row);
    if (!kind) continue;
    const QString name = QString::fromLatin1(kDeviceKinds[*kind].name);
    if (!kinds.contains(name)) kinds.push_back(name);
  }
  return kinds;
}

}  // namespace corvane
