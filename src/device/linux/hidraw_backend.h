// HID on Linux through hidraw: enumeration through udev and sysfs, one
// HidDeviceInfo per top-level collection of each node, and handles that read
// and write the node directly.
#pragma once

#include "device/hid_backend.h"

namespace corvane {

class HidrawBackend : public HidBackend {
 public:
  bool enumerate(std::vector<HidDeviceInfo>& out) override;
  std::unique_ptr<HidHandle> open(const std::string& path, const HidOpenOptions& options,
                                  HidOpenError* error = nullptr) override;
  bool present(const std::string& path) override;
};

}  // namespace corvane
