// The keyboard's device object: state read at attach, re-read after the
// keyboard reports a change, power and reachability; its settings block and
// system words; its key list and key table.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "device/usb_device.h"
#include "lighting/lit_device.h"
#include "keyboard/settings_block.h"
#include "keyboard/system_settings.h"
#include "profile/device_lists.h"
#include "profile/keyboard_profiledata.h"
#include "screen/keyboard_screen.h"

namespace corvane {

inline constexpr uint32_t kKeyboardConfigStride = 64;
inline constexpr uint16_t kKeyboardMinVersion = 0x0204;
inline constexpr uint16_t kKeyboardReceiverMinVersion = 0x0103;
// "frame_interval_time_edit" after a reset shows this, whatever is stored.
inline constexpr int kShownFrameIntervalAfterReset = 100;

class CTarnKeyboardDevice;

// What the keyboard page shows beyond the whole-page refresh.
class KeyboardView {
 public:
  virtual ~KeyboardView() = default;
  // The system settings and key buttons show the device's values again;
  // `after_reset` when the refresh follows a reset to the default profile.
  virtual void refresh_keyboard(CTarnKeyboardDevice& /*device*/, bool /*after_reset*/) {}
  // The key buttons' tooltips and default marks follow the key list again.
  virtual void refresh_key_buttons(CTarnKeyboardDevice& /*device*/) {}
};

// The result of "key_butt_prosave".
struct KeyApplyOutcome {
  int macro_result = 0;        // 0 done, -1 failed, n > 0: the macros do not fit
  bool table_written = false;  // the key table reached the keyboard
  int table_result = 0;        // the key table write's result
};

class CTarnKeyboardDevice : public LitDevice {
 public:
  CTarnKeyboardDevice(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : LitDevice(kKeyboardKind, backend, loop, events, std::make_unique<CKeyboardProfiledata>()) {}

  const char* ClassName() const override { return "TarnKeyboardDevice"; }
  void ReadState() override;
  void RereadConfig() override;
  std::optional<PowerStatusBytes> FetchPower() override;
  bool IsReachable() override;
  int ReloadProfile() override { return load_profile(/*reload=*/true); }
  // The lists, the frame interval (stored and saved), then the page.
  void RefreshPage() override;
  // RefreshPage, but the frame interval edit shows 100.
  void RefreshKeys() override;
  // Keys bound to macros that are gone get their default code back.
  void ValidateMacroKeys() override;
  // The key table image through the key position map: block 0, or `block_index`.
  int WriteKeyTable(const std::vector<KeyAssignRecord>& keys) override { return WriteKeyTable(keys, 0); }
  int WriteKeyTable(const std::vector<KeyAssignRecord>& keys, int block_index);
  int WriteCurrentKeyTable(int block_index) override { return WriteKeyTable(key_list(), block_index); }
  // Builds the settings block from the profile over the block last read and
  // writes it: 1, or the first command's failure (0 also when no block was
  // ever read, or no keyboard is connected).
  int WriteConfig() override;
  void BuildDeviceLists() override;
  void SelectKey(int position) override;
  // The macros the key list uses, in slot order, and their upload (keyboard_macros.cpp).
  std::vector<int> CollectMacros() override;
  int WriteMacros(const std::vector<int>& macros) override;

  CKeyboardProfiledata& keyboard_profile() { return static_cast<CKeyboardProfiledata&>(profile()); }
  const DeviceLists& lists() const { return lists_; }
  const DeviceLists& LightModeLists() override {
    if (lists_.mode_values.empty()) BuildDeviceLists();
    return lists_;
  }
  void set_keyboard_view(KeyboardView* view) { keyboard_view_ = view; }

  // --- System settings.
  const KeyboardSystemStages& system_stages() const { return system_stages_; }
  // Stores the words in the device and the profile block (the file is saved later).
  void SetSystemStages(const KeyboardSystemStages& words);
  // A control of the system page changed: the words change, the profile is
  // saved and, for the settings the keyboard keeps, the block is written
  // (its result in `written`; after a failure the profile tells what the
  // keyboard holds). nullopt for a control that is no setting.
  std::optional<SystemChange> ApplySystemControl(std::string_view control, const SystemControlInput& input);
  int frame_interval() const { return frame_interval_; }
  // Stores the frame interval in the device and the profile and saves the file.
  void SetFrameInterval(int interval);
  // What "frame_interval_time_edit" shows after the last refresh.
  int shown_frame_interval() const { return shown_frame_interval_; }
  // The settings block's clock (tests set a fixed time).
  void set_clock(LocalClock clock) { clock_ = std::move(clock); }

  // --- Key assignment.
  int selected_key() const { return selected_position_; }
  // Replaces the code of key `position` in the key list and the profile
  // block (saved with the next apply). 0 when the list has no such key.
  int StoreKeyCode(int position, AssignmentCode code);
  // "key_butt_prosave": macros, then the key table and the profile file; when
  // the macros do not fit, the selected key gets its default back instead.
  KeyApplyOutcome ApplyKeyAssignment();

  // --- Custom colour groups (lighting mode 19).
  // In mode 19: the selected group's colours from the profile into the key
  // colour buffer and to the keyboard.
  void LoadCustomGroup() override;
  // Another group selected: stored in the profile and the settings block, then loaded.
  void SetCustomGroup(int group);
  // The selected group's colours from the profile, sent to the keyboard.
  int ReloadCustomGroup();
  // Every key in the record's colour (1) or black (0); sent in mode 19 and
  // stored as the selected group's colours.
  void FillCustomGroup(int on);
  // Sends the key colour buffer's colours with the per-key colour command.
  int SendCustomColours();
  // A key clicked on the lighting page in mode 19: it takes the record's
  // colour (level kept); with a group selected the buffer is stored as that
  // group, saved and sent. 0 outside mode 19 or for a key past the buffer,
  // 1 when only the screen changed, else the send's result.
  int WriteKeyColours(int position);

  // Per-position attribute bytes through the key position map.
  const std::vector<uint8_t>& key_position_attributes() const { return position_attributes_; }
  uint8_t screen_width() const { return screen_width_; }
  uint8_t screen_height() const { return screen_height_; }
  bool screen_rotated() const { return screen_rotated_; }
  int screen_running_value() const { return screen_running_value_; }

  // --- Screen. The frames, their editor and upload, made at first use.
  KeyboardScreen& screen();
  // The settings block as WriteConfig would send it now.
  SettingsBlock CurrentSettingsBlock();

 private:
  void OnLightingRestarted() override;
  void ReadProfileValues(bool reload) override;
  void check_firmware_version();
  // The state read's information, key table and attribute table; false when
  // the state read stops here (the keyboard is gone, or its table does not
  // fit one block).
  bool read_device_tables(DeviceLink& link);
  // The re-read's device part: the current on-board block, then the page;
  // the read's result.
  int read_configuration();
  // Begin, `write`, end: the first failure, or 1. A keyboard that is gone is
  // sent nothing more.
  int write_sequence(DeviceLink& link, const std::function<int()>& write);
  // The block just read goes into the device's values and the profile file.
  void take_settings_block();
  // A settings write that failed: the words go back to `before`, then the
  // profile takes the keyboard's block when it can be read.
  void settle_failed_write(const KeyboardSystemStages& before, int failure);
  void refresh(bool after_reset);
  // The macro count the key table is built with: 0 when the macros the keys
  // use do not fit the macro memory, so that their keys go out with their
  // default code rather than pointing at slots the memory does not hold.
  size_t key_table_macro_count(const std::vector<KeyAssignRecord>& keys);

  bool outdated_reported_ = false;
  bool key_table_read_ = false;  // a whole key table came from the keyboard
  KeyboardSystemStages system_stages_;
  int frame_interval_ = 0;
  int shown_frame_interval_ = 0;
  int selected_position_ = -1;
  DeviceLists lists_;
  LocalClock clock_ = local_time_now;
  KeyboardView* keyboard_view_ = nullptr;
  std::vector<uint8_t> position_attributes_;
  uint8_t screen_width_ = 0;
  uint8_t screen_height_ = 0;
  bool screen_rotated_ = false;
  int screen_running_value_ = 0;
  std::unique_ptr<KeyboardScreen> screen_;
};

}  // namespace corvane
