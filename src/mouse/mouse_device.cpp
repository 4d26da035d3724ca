#include "mouse/mouse_device.h"

#include "device/device_info.h"
#include "device/result_codes.h"
#include "mouse/mouse_buttons.h"

namespace corvane {

void CTarnMouseDevice::ReadState() {
  DeviceLink& link = command_link();
  if (!link.connected() || !query_wireless(link)) return;
  begin_config(link);
  std::array<uint8_t, kDeviceInfoSize> info = device_info();
  if (read_device_info(link, info) != result::kSuccess) return;
  set_device_info(info);
  const DeviceInfo decoded = decode_device_info(info);
  if (link.set_block_size(static_cast<uint16_t>(decoded.key_table_size())) != 1) return;
  if (read_key_table(link, mutable_key_table()) != result::kSuccess) return;
  end_config(link);
  SetKeyMap(build_mouse_button_map(key_table(), decoded.key_count));
  LoadProfile();
  RefreshPage();
  StartLightingThread();
}

void CTarnMouseDevice::ReadProfileValues(bool /*reload*/) {
  dpi_stages_ = mouse_profile().ReadDpiStages();
  system_stages_ = mouse_profile().ReadSystemStages();
}

void CTarnMouseDevice::RereadConfig() {
  read_current_config(kMouseConfigReadSize, kMouseConfigStride);
  RefreshPage();
}

void CTarnMouseDevice::ReadPower() {
  DeviceLink& link = command_link();
  if (!link.connected() || power_suspended() || !query_wireless(link)) return;
  read_power_status();
}

bool CTarnMouseDevice::IsReachable() {
  DeviceLink& link = command_link();
  return link.connected() && link.on_receiver() && query_wireless(link);
}

void CTarnMousePadDevice::ReadState() {
  DeviceLink& link = command_link();
  if (!link.connected()) return;
  begin_config(link);
  std::array<uint8_t, kDeviceInfoSize> info = device_info();
  read_device_info(link, info);
  set_device_info(info);
  end_config(link);
  LoadProfile();
  RefreshPage();
  StartLightingThread();
}

void CTarnMousePadDevice::RereadConfig() {
  read_current_config(kPadSettingsBlockSize, kPadConfigStride);
  RefreshPage();
}

void CTarnMousePadDevice::ReadPower() {
  if (command_link().connected()) read_power_status();
}

}  // namespace corvane
