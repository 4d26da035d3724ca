#include "keyboard/keyboard_device.h"

#include "device/config_sequence.h"
#include "device/device_info.h"
#include "device/learned_key_map.h"
#include "device/result_codes.h"
#include "keyboard/key_position_map.h"
#include "keyboard/key_table_image.h"
#include "profile/profile_kind.h"
#include "platform/paths.h"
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
  if (link.connected() && !read_device_tables(link)) return;
  LoadProfile();
  const int read = read_configuration();
  RefreshPage();
  StartLightingThread();
  // Only a block the keyboard has just given goes back to it: after a failed
  // read the profile's older settings would overwrite the keyboard's own.
  if (read == result::kSuccess) WriteConfig();
}

bool CTarnKeyboardDevice::read_device_tables(DeviceLink& link) {
  // A keyboard that stops taking frames is gone: nothing more is sent to it.
  if (begin_config(link) == result::kWriteFailed) return false;
  std::array<uint8_t, kDeviceInfoSize> info = device_info();
  const int info_read = read_device_info(link, info);
  if (info_read == result::kWriteFailed) return false;
  if (info_read == result::kSuccess) {
    set_device_info(info);
    const DeviceInfo decoded = decode_device_info(info);
    // A key count whose table would not fit one 512-byte block cannot be
    // served: the read stops here, without the end command.
    if (link.set_block_size(static_cast<uint16_t>(decoded.key_table_size())) != 1) return false;
    // Tables are read aside: a read that failed keeps the last good ones, so
    // no key table for the keyboard is ever built from zeros.
    std::vector<uint8_t> table(kMaxBlockSize, 0);
    std::vector<uint8_t> attributes(kMaxBlockSize, 0);
    const int table_read = read_key_table(link, table);
    if (table_read == result::kWriteFailed) return false;
    const int attributes_read = read_key_attributes(link, attributes);
    if (attributes_read == result::kWriteFailed) return false;
    screen_width_ = decoded.screen_width;
    screen_height_ = decoded.screen_height;
    screen_rotated_ = decoded.screen_rotated;
    screen_running_value_ += decoded.screen_parameter;
    if (table_read == result::kSuccess) {
      mutable_key_table() = std::move(table);
      const KeyMapModel model{identity().vid, identity().pid, decoded.key_count, kKeyPositions, kNoDeviceKey};
      SetKeyMap(settle_key_map(DeviceFolderOf(profile_kind()) / kLearnedKeyMapFileName, model,
                               build_key_position_map(key_table(), decoded.key_count)));
      key_table_read_ = true;
    }
    if (attributes_read == result::kSuccess) mutable_key_attributes() = std::move(attributes);
    position_attributes_ = map_key_attributes(key_map(), key_attributes());
  }
  return end_config(link) != result::kWriteFailed;
}

int CTarnKeyboardDevice::read_configuration() {
  // A read that failed, or a keyboard that is not there, leaves the profile
  // as it is: there is no block to take.
  const int read = read_current_config(kKeyboardSettingsBlockSize, kKeyboardConfigStride);
  if (read == result::kSuccess) take_settings_block();
  RefreshPage();
  return read;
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
  system_stages_ = read.settings.system;
  frame_interval_ = read.settings.frame_interval;
  p.WriteFrameIntervalTime(frame_interval_);
  p.WriteSystemStages(system_stages_);
  p.WriteLightInfo(read.settings.light);
  ClampLightParams(lists_.mode_values.size());  // the keyboard's bytes may be out of range too
  SaveProfile();
  if (read.restart_effect) ApplyProfile();
  screen_running_value_ += block[34] + block[46];
}

int CTarnKeyboardDevice::WriteConfig() {
  DeviceLink& link = command_link();
  if (!link.connected()) return result::kNoReply;
  // Bytes the program does not own go back as last read: without a block
  // read from the keyboard there is nothing sound to send.
  if (config_block().size() < kKeyboardSettingsBlockSize) return result::kNoReply;
  if (lists_.mode_values.empty()) BuildDeviceLists();
  CKeyboardProfiledata& p = keyboard_profile();
  const KeyboardSettings settings{p.ReadLightInfo(), p.ReadSystemStages(), frame_interval_};
  const SettingsBlock block = build_settings_block(config_block(), settings, lists_.mode_values, clock_());
  return write_sequence(link, [&] { return write_config_block(link, block, 0); });
}

int CTarnKeyboardDevice::write_sequence(DeviceLink& link, const std::function<int()>& write) {
  return run_config_sequence(link, {.steps = write});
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
  std::optional<SystemChange> change = apply_system_control(system_stages_, control, input);
  if (!change) return std::nullopt;
  const KeyboardSystemStages before = system_stages_;
  SetSystemStages(change->words);
  SaveProfile();
  // Without a keyboard the change is the profile's alone.
  if (!change->write_block || !command_link().connected()) return change;
  change->written = WriteConfig();
  if (change->written != result::kSuccess) settle_failed_write(before, change->written);
  return change;
}

void CTarnKeyboardDevice::settle_failed_write(const KeyboardSystemStages& before, int failure) {
  // The keyboard did not take the block: it kept what it had or holds part
  // of it. The profile goes back to what it was and then takes the keyboard's
  // own block when it can still be read, so both tell the same story.
  SetSystemStages(before);
  if (failure != result::kWriteFailed &&
      read_current_config(kKeyboardSettingsBlockSize, kKeyboardConfigStride) == result::kSuccess) {
    take_settings_block();  // saves the profile
    return;
  }
  SaveProfile();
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
  if (outcome.macro_result < 0) {
    // The macro memory does not hold what the new table would point at: the
    // keyboard keeps its table, and the file its keys.
    outcome.table_result = outcome.macro_result;
    return outcome;
  }
  outcome.table_result = WriteCurrentKeyTable(0);
  outcome.table_written = outcome.table_result == result::kSuccess;
  // The file keeps its keys until the keyboard has taken them; the key list
  // keeps the change so that it can be written again.
  if (outcome.table_written) SaveProfile();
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
  // Keys the program does not set go back as read at attach: without a table
  // read whole from the keyboard they would be written as zeros.
  if (!key_table_read_) return result::kNoReply;
  std::array<uint8_t, kDeviceInfoSize> info = device_info();
  const int info_read = read_device_info(link, info);
  if (info_read != result::kSuccess) return info_read;
  set_device_info(info);
  const size_t size = 3u * info[5];
  // A table that does not fit one block cannot be written.
  if (link.set_block_size(static_cast<uint16_t>(size)) != 1) return 0;
  BuildDeviceLists();  // the macro count decides which macro keys fall back
  const std::vector<uint8_t> image =
      build_key_table_image(key_table(), size, key_map(), keys, key_table_macro_count(keys));
  return write_sequence(link, [&] { return write_key_table(link, image, block_index); });
}

void CTarnKeyboardDevice::ReadProfileValues(bool reload) {
  if (lists_.mode_values.empty()) BuildDeviceLists();
  ClampLightParams(lists_.mode_values.size());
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

std::optional<PowerStatusBytes> CTarnKeyboardDevice::FetchPower() {
  DeviceLink& link = command_link();
  if (!link.connected() || power_suspended() || !query_wireless(link)) return std::nullopt;
  return read_power_status();
}

bool CTarnKeyboardDevice::IsReachable() {
  DeviceLink& link = command_link();
  return link.connected() && link.on_receiver() && query_wireless(link);
}

SettingsBlock CTarnKeyboardDevice::CurrentSettingsBlock() {
  if (lists_.mode_values.empty()) BuildDeviceLists();
  CKeyboardProfiledata& p = keyboard_profile();
  return build_settings_block(config_block(), {p.ReadLightInfo(), p.ReadSystemStages(), frame_interval_},
                              lists_.mode_values, clock_());
}

KeyboardScreen& CTarnKeyboardDevice::screen() {
  if (!screen_) {
    ScreenAccess access;
    access.link = &command_link();
    access.geometry = [this] { return screen_geometry_from_info(device_info()); };
    access.settings_block = [this] {
      const SettingsBlock block = CurrentSettingsBlock();
      return std::vector<uint8_t>(block.begin(), block.end());
    };
    access.frame_interval = [this] { return frame_interval_; };
    access.store_frame_interval = [this](int interval) { SetFrameInterval(interval); };
    access.device_folder = DeviceFolderOf(profile_kind());
    access.default_folder = paths::default_data_folder();
    screen_ = std::make_unique<KeyboardScreen>(loop_, std::move(access));
  }
  return *screen_;
}

}  // namespace corvane
