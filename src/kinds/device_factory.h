// Creates the device object of a kind; discovery is handed one, so it never
// needs to know the kinds itself.
#pragma once

#include <memory>

#include "device/usb_device.h"

namespace corvane {

class DeviceFactory {
 public:
  virtual ~DeviceFactory() = default;
  virtual std::unique_ptr<CTarnUSBDevice> create(size_t kind_row, HidBackend* backend, MainLoop& loop,
                                                 DeviceEvents& events) = 0;
};

// The program's kinds: mouse, keyboard, mouse pad, headset.
class StandardDeviceFactory final : public DeviceFactory {
 public:
  std::unique_ptr<CTarnUSBDevice> create(size_t kind_row, HidBackend* backend, MainLoop& loop,
                                         DeviceEvents& events) override;
};

}  // namespace corvane
