// The headset's device object. Discovery never attaches a headset (its row
// has no USB identity); the headset's own operations come with its library.
#pragma once

#include "device/usb_device.h"
#include "lighting/lit_device.h"
#include "profile/hs6533_profiledata.h"

namespace corvane {

class CTarnHS6533Device : public LitDevice {
 public:
  CTarnHS6533Device(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : LitDevice(kHeadsetKind, backend, loop, events, std::make_unique<CHs6533Profiledata>()) {}

  const char* ClassName() const override { return "TarnHS6533Device"; }
};

}  // namespace corvane
