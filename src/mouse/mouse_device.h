// The mouse's device object (cable or receiver) and the mouse pad's.
#pragma once

#include "device/usb_device.h"

namespace corvane {

inline constexpr size_t kMouseConfigReadSize = 71;
inline constexpr uint32_t kMouseConfigStride = 128;
inline constexpr size_t kPadSettingsBlockSize = 21;
inline constexpr uint32_t kPadConfigStride = 64;

class CTarnMouseDevice : public CTarnUSBDevice {
 public:
  CTarnMouseDevice(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : CTarnUSBDevice(kMouseKind, backend, loop, events) {}

  // Created by its own class name, it reports the base class name.
  const char* ClassName() const override { return "TarnUSBDevice"; }
  void ReadState() override;
  void RereadConfig() override;
  void ReadPower() override;
  bool IsReachable() override;
};

class CTarnMousePadDevice : public CTarnUSBDevice {
 public:
  CTarnMousePadDevice(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : CTarnUSBDevice(kMousePadKind, backend, loop, events) {}

  const char* ClassName() const override { return "TarnMousePadDevice"; }
  void ReadState() override;
  void RereadConfig() override;
  void ReadPower() override;
};

}  // namespace corvane
