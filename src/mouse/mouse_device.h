// The mouse's device object (cable or receiver) and the mouse pad's.
#pragma once

#include "device/usb_device.h"
#include "lighting/lit_device.h"
#include "profile/mouse_profiledata.h"

namespace corvane {

inline constexpr size_t kMouseConfigReadSize = 71;
inline constexpr uint32_t kMouseConfigStride = 128;
inline constexpr size_t kPadSettingsBlockSize = 21;
inline constexpr uint32_t kPadConfigStride = 64;

class CTarnMouseDevice : public LitDevice {
 public:
  CTarnMouseDevice(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : LitDevice(kMouseKind, backend, loop, events, std::make_unique<CMouseProfiledata>()) {}

  // Created by its own class name, it reports the base class name.
  const char* ClassName() const override { return "TarnUSBDevice"; }
  void ReadState() override;
  void RereadConfig() override;
  void ReadPower() override;
  bool IsReachable() override;

  CMouseProfiledata& mouse_profile() { return static_cast<CMouseProfiledata&>(profile()); }
  const std::vector<DpiStageRecord>& dpi_stages() const { return dpi_stages_; }
  const MouseSystemStages& system_stages() const { return system_stages_; }

 protected:
  void ReadProfileValues(bool reload) override;

 private:
  std::vector<DpiStageRecord> dpi_stages_;
  MouseSystemStages system_stages_;
};

class CTarnMousePadDevice : public LitDevice {
 public:
  CTarnMousePadDevice(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : LitDevice(kMousePadKind, backend, loop, events, std::make_unique<CBasicProfiledata>()) {}

  const char* ClassName() const override { return "TarnMousePadDevice"; }
  void ReadState() override;
  void RereadConfig() override;
  void ReadPower() override;
};

}  // namespace corvane
