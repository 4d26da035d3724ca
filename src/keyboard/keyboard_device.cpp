#include "keyboard/keyboard_device.h"

#include "device/device_info.h"
#include "device/result_codes.h"
#include "keyboard/key_position_map.h"
#include "profile/profile_list.h"

namespace corvane {

void CTarnKeyboardDevice::check_firmware_version() {
  DeviceLink& link = command_link();
  HidInterface& wired = link.wired();
  if (wired.is_open() && wired.vendor_id() == kVendorId && wired.product_id() == 0x511B &&
      wired.version() < kKeyboardMinVersion && !outdated_reported_) {
    outdated_reported_ = true;  // once per device
    send_firmware_outdated(wired.product_id(), wired.version());
  }
  HidInterface& receiver = link.receiver();
  if (receiver.is_open() && receiver.vendor_id() == kVendorId && receiver.product_id() == 0x511C &&
      link.on_receiver() && receiver.version() < kKeyboardReceiverMinVersion)
    send_firmware_outdated(receiver.product_id(), receiver.version());
}

void CTarnKeyboardDevice::ReadState() {
  check_firmware_version();
  DeviceLink& link = command_link();
  if (link.connected()) {
    begin_config(link);
    std::array<uint8_t, kDeviceInfoSize> info = device_info();
    read_device_info(link, info);
    set_device_info(info);
    const DeviceInfo decoded = decode_device_info(info);
    // A key count whose table would not fit one 512-byte block cannot be
    // served: the read stops here, without the end command.
    if (link.set_block_size(static_cast<uint16_t>(decoded.key_table_size())) != 1) return;
    read_key_table(link, mutable_key_table());
    read_key_attributes(link, mutable_key_attributes());
    screen_width_ = decoded.screen_width;
    screen_height_ = decoded.screen_height;
    screen_rotated_ = decoded.screen_rotated;
    screen_running_value_ += decoded.screen_parameter;
    end_config(link);
    SetKeyMap(build_key_position_map(key_table(), decoded.key_count));
    position_attributes_ = map_key_attributes(key_map(), key_attributes());
  }
  LoadProfile();
  read_configuration();
  RefreshPage();
  WriteConfig();
}

void CTarnKeyboardDevice::read_configuration() {
  read_current_config(kKeyboardSettingsBlockSize, kKeyboardConfigStride);
  RefreshPage();
}

void CTarnKeyboardDevice::ReadProfileValues(bool reload) {
  system_stages_ = keyboard_profile().ReadSystemStages();
  if (!reload) frame_interval_ = keyboard_profile().ReadFrameIntervalTime();
}

void CTarnKeyboardDevice::RereadConfig() {
  if (onboard_change()) {
    // The keyboard's on-board data changed: the selected profile starts again
    // from the default profile before the keyboard's block is read into it.
    if (ProfileList* list = profile_list()) list->ResetFile();
    LoadProfile();
    set_onboard_change(false);
  }
  read_configuration();
}

void CTarnKeyboardDevice::ReadPower() {
  DeviceLink& link = command_link();
  if (!link.connected() || power_suspended() || !query_wireless(link)) return;
  read_power_status();
}

bool CTarnKeyboardDevice::IsReachable() {
  DeviceLink& link = command_link();
  return link.connected() && link.on_receiver() && query_wireless(link);
}

}  // namespace corvane
