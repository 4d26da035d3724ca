// The headset's device object: its sound settings through the chip's
// configuration layer, and its lights through HID output reports.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/result_codes.h"
#include "device/usb_device.h"
#include "lighting/lit_device.h"
#include "headset/headset_config_library.h"
#include "headset/headset_led_reports.h"
#include "headset/headset_sound.h"
#include "profile/hs6533_profiledata.h"

namespace corvane {

// Makes the configuration layer for a headset of this USB identity; set once
// at start (the desktop program and corvane-ctl: the Linux layer, or the
// simulated chip in the demo). Without one a headset has no sound layer.
using HeadsetLibraryFactory = std::function<std::unique_ptr<HeadsetConfigLibrary>(const SupportedInterface&)>;
void set_headset_library_factory(HeadsetLibraryFactory factory);

// What the headset page is told beyond the whole-page refresh.
class HeadsetView {
 public:
  virtual ~HeadsetView() = default;
  // A plain message box ("ConfLibInit called failed!", ...).
  virtual void show_message(const std::string& /*text*/) {}
  // The sound settings show the sound layer's values again.
  virtual void refresh_sound() {}
};

class CTarnHS6533Device : public LitDevice {
 public:
  CTarnHS6533Device(HidBackend* backend, MainLoop& loop, DeviceEvents& events);

  const char* ClassName() const override { return "TarnHS6533Device"; }
  // The sound layer starts once; the profile is loaded and the page refreshed.
  void ReadState() override;
  // The headset keeps no settings block: its lights follow the lighting
  // thread's LED reports, so a lighting change has nothing to write and
  // nothing that can fail here.
  int WriteConfig() override { return result::kSuccess; }
  void SendLightFrame() override;
  // The headset has no effects of its own: while it is attached and the
  // program drives the lights, every tick may carry changed reports.
  bool LightingTickWanted() const override;
  void SetLedColour(size_t index, LedColour colour) override;
  // The page, then the sound settings.
  void RefreshPage() override;

  // Starts the sound layer with this library (tests; ReadState asks the factory).
  void StartSound(std::unique_ptr<HeadsetConfigLibrary> library);
  HeadsetSound& sound() { return sound_; }
  CHs6533Profiledata& headset_profile() { return static_cast<CHs6533Profiledata&>(profile()); }
  void set_headset_view(HeadsetView* view) { headset_view_ = view; }
  // The headset's lighting modes, as the lighting panel offers them.
  void BuildDeviceLists() override;
  const DeviceLists& LightModeLists() override {
    if (lists_.mode_values.empty()) BuildDeviceLists();
    return lists_;
  }

 protected:
  void ReadProfileValues(bool reload) override;

 private:
  HeadsetSound sound_;
  DeviceLists lists_;
  HeadsetView* headset_view_ = nullptr;
  HeadsetLedSender led_sender_;
  bool leds_pending_ = true;
};

}  // namespace corvane
