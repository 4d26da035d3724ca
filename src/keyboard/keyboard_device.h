// The keyboard's device object: state read at attach, re-read after the
// keyboard reports a change, power and reachability.
#pragma once

#include "device/usb_device.h"
#include "profile/keyboard_profiledata.h"

namespace corvane {

inline constexpr size_t kKeyboardSettingsBlockSize = 49;
inline constexpr uint32_t kKeyboardConfigStride = 64;
inline constexpr uint16_t kKeyboardMinVersion = 0x0204;
inline constexpr uint16_t kKeyboardReceiverMinVersion = 0x0103;

class CTarnKeyboardDevice : public CTarnUSBDevice {
 public:
  CTarnKeyboardDevice(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : CTarnUSBDevice(kKeyboardKind, backend, loop, events, std::make_unique<CKeyboardProfiledata>()) {}

  const char* ClassName() const override { return "TarnKeyboardDevice"; }
  void ReadState() override;
  void RereadConfig() override;
  void ReadPower() override;
  bool IsReachable() override;
  int ReloadProfile() override { return load_profile(/*reload=*/true); }

  CKeyboardProfiledata& keyboard_profile() { return static_cast<CKeyboardProfiledata&>(profile()); }
  const KeyboardSystemStages& system_stages() const { return system_stages_; }
  int frame_interval() const { return frame_interval_; }

  // Per-position attribute bytes through the key position map.
  const std::vector<uint8_t>& key_position_attributes() const { return position_attributes_; }
  uint8_t screen_width() const { return screen_width_; }
  uint8_t screen_height() const { return screen_height_; }
  bool screen_rotated() const { return screen_rotated_; }
  int screen_running_value() const { return screen_running_value_; }

 private:
  void ReadProfileValues(bool reload) override;
  void check_firmware_version();
  // The re-read's device part: the current on-board block, then the page.
  void read_configuration();

  bool outdated_reported_ = false;
  KeyboardSystemStages system_stages_;
  int frame_interval_ = 0;
  std::vector<uint8_t> position_attributes_;
  uint8_t screen_width_ = 0;
  uint8_t screen_height_ = 0;
  bool screen_rotated_ = false;
  int screen_running_value_ = 0;
};

}  // namespace corvane
