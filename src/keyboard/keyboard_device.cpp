#include "keyboard/keyboard_device.h"

#include "device/device_info.h"
#include "device/result_codes.h"
#include "keyboard/key_position_map.h"
#include "keyboard/key_table_image.h"
#include "profile/profile_kind.h"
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
  // A read that failed, or a keyboard that is not there, leaves the profile
  // as it is: there is no block to take.
  if (read_current_config(kKeyboardSettingsBlockSize, kKeyboardConfigStride) == result::kSuccess)
    take_settings_block();
  RefreshPage();
}

void CTarnKeyboardDevice::take_settings_block() {
  const std::vector<uint8_t>& block = config_block();
  if (block.size() < kKeyboardSettingsBlockSize) return;
  BuildDeviceLists();  // byte 1 is translated through the mode list
  CKeyboardProfiledata& p = keyboard_profile();
  const KeyboardSettings current{p.ReadLightInfo(), p.ReadSystemStages(), frame_interval_};
  const SettingsReadBack read = read_settings_block(
      std::span<const uint8_t, kKeyboardSettingsBlockSize>(block.data(), kKeyboardSettingsBlockSize), current,
      lists_.mode_values);
  // The lighting engine restarts the new mode's effect when it comes; until
  // then `read.restart_effect` has no one to tell.
  system_stages_ = read.settings.system;
  frame_interval_ = read.settings.frame_interval;
  p.WriteFrameIntervalTime(frame_interval_);
  p.WriteSystemStages(system_stages_);
  p.WriteLightInfo(read.settings.light);
  SaveProfile();
  screen_running_value_ += block[34] + block[46];
}

int CTarnKeyboardDevice::WriteConfig() {
  if (lists_.mode_values.empty()) BuildDeviceLists();
  CKeyboardProfiledata& p = keyboard_profile();
  const KeyboardSettings settings{p.ReadLightInfo(), p.ReadSystemStages(), frame_interval_};
  const SettingsBlock block = build_settings_block(config_block(), settings, lists_.mode_values, clock_());
  // Without a connected keyboard the commands return without traffic.
  DeviceLink& link = command_link();
  begin_config(link);
  write_config_block(link, block, 0);
  end_config(link);
  return 1;
}

void CTarnKeyboardDevice::BuildDeviceLists() {
  const ProfileKind kind = profile_kind();
  corvane::BuildDeviceLists(lists_, DeviceListFilesFor(kind, DeviceFolderOf(kind), ModeListPath()));
}

void CTarnKeyboardDevice::refresh(bool after_reset) {
  BuildDeviceLists();
  SetFrameInterval(frame_interval_);
  shown_frame_interval_ = after_reset ? kShownFrameIntervalAfterReset : frame_interval_;
  CTarnUSBDevice::RefreshPage();
  if (keyboard_view_) keyboard_view_->refresh_keyboard(*this, after_reset);
}

void CTarnKeyboardDevice::RefreshPage() { refresh(false); }

void CTarnKeyboardDevice::RefreshKeys() { refresh(true); }

void CTarnKeyboardDevice::SetSystemStages(const KeyboardSystemStages& words) {
  system_stages_ = words;
  keyboard_profile().WriteSystemStages(words);
}

std::optional<SystemChange> CTarnKeyboardDevice::ApplySystemControl(std::string_view control,
                                                                    const SystemControlInput& input) {
  const std::optional<SystemChange> change = apply_system_control(system_stages_, control, input);
  if (!change) return std::nullopt;
  SetSystemStages(change->words);
  SaveProfile();
  if (change->write_block) WriteConfig();
  return change;
}

void CTarnKeyboardDevice::SetFrameInterval(int interval) {
  frame_interval_ = interval;
  keyboard_profile().WriteFrameIntervalTime(interval);
  SaveProfile();
}

void CTarnKeyboardDevice::SelectKey(int position) {
  selected_position_ = position;
  CTarnUSBDevice::SelectKey(position);
}

int CTarnKeyboardDevice::StoreKeyCode(int position, AssignmentCode code) {
  std::vector<KeyAssignRecord> keys = key_list();
  if (position < 0 || static_cast<size_t>(position) >= keys.size()) return 0;
  keys[static_cast<size_t>(position)].current = code;
  profile().WriteKeyList(keys);
  set_key_list(std::move(keys));
  return 1;
}

KeyApplyOutcome CTarnKeyboardDevice::ApplyKeyAssignment() {
  KeyApplyOutcome outcome;
  outcome.macro_result = WriteMacros(CollectMacros());
  if (outcome.macro_result > 0) {
    // Too little macro memory: the key goes back to its default, as the
    // default and save buttons would do it.
    if (selected_position_ >= 0 && static_cast<size_t>(selected_position_) < key_list().size())
      StoreKeyCode(selected_position_, key_list()[static_cast<size_t>(selected_position_)].fallback);
    if (keyboard_view_) keyboard_view_->refresh_key_buttons(*this);
    return outcome;
  }
  outcome.table_written = WriteCurrentKeyTable(0) == result::kSuccess;
  SaveProfile();
  return outcome;
}

void CTarnKeyboardDevice::ValidateMacroKeys() {
  BuildDeviceLists();
  std::vector<KeyAssignRecord> keys = key_list();
  if (!reset_missing_macro_keys(keys, lists_.macro_names.size())) return;
  profile().WriteKeyList(keys);
  set_key_list(std::move(keys));
  if (keyboard_view_) keyboard_view_->refresh_key_buttons(*this);
}

int CTarnKeyboardDevice::WriteKeyTable(const std::vector<KeyAssignRecord>& keys, int block_index) {
  DeviceLink& link = command_link();
  if (!link.connected()) return 0;
  std::array<uint8_t, kDeviceInfoSize> info = device_info();
  if (read_device_info(link, info) == result::kSuccess) set_device_info(info);
  const size_t size = 3u * info[5];
  // A table that does not fit one block cannot be written.
  if (link.set_block_size(static_cast<uint16_t>(size)) != 1) return 0;
  BuildDeviceLists();  // the macro count decides which macro keys fall back
  const std::vector<uint8_t> image =
      build_key_table_image(key_table(), size, key_map(), keys, key_table_macro_count(keys));
  begin_config(link);
  write_key_table(link, image, block_index);
  end_config(link);
  return 1;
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
