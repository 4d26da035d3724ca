// The mouse's device object (cable or receiver) and the mouse pad's.
#pragma once

#include <optional>

#include "device/result_codes.h"
#include "device/usb_device.h"
#include "lighting/lit_device.h"
#include "mouse/dpi_scale.h"
#include "mouse/mouse_key_write.h"
#include "mouse/mouse_settings_block.h"
#include "mouse/pad_settings_block.h"
#include "profile/device_lists.h"
#include "profile/mouse_profiledata.h"

namespace corvane {

inline constexpr size_t kMouseConfigReadSize = 71;
inline constexpr uint32_t kMouseConfigStride = 128;
inline constexpr size_t kPadConfigReadSize = 49;
inline constexpr uint32_t kPadConfigStride = 64;

// What the mouse page shows beyond the whole-page refresh.
class CTarnMouseDevice;
class MouseView {
 public:
  virtual ~MouseView() = default;
  // The DPI stages, report rate and pointer settings show the profile again.
  virtual void refresh_mouse(CTarnMouseDevice& /*device*/) {}
};

// The pointer settings the page keeps in the profile only.
struct MousePointerSettings {
  int speed = 0;            // "MouseSpeed"
  int wheel_lines = 0;      // "WheelScorlllinse"
  bool scroll_page = false; // "ScorllPage"
  int double_click = 0;     // "DoubleClickTime"
  bool precision = false;   // "PointerPrecision"
  bool operator==(const MousePointerSettings&) const = default;
};

class CTarnMouseDevice : public LitDevice {
 public:
  CTarnMouseDevice(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : LitDevice(kMouseKind, backend, loop, events, std::make_unique<CMouseProfiledata>()) {}

  // Created by its own class name, it reports the base class name.
  const char* ClassName() const override { return "TarnUSBDevice"; }
  void ReadState() override;
  // The mouse's current block: its lighting and active stage go into the
  // profile, which is saved; a failed read changes nothing.
  void RereadConfig() override;
  std::optional<PowerStatusBytes> FetchPower() override;
  bool IsReachable() override;
  void RefreshPage() override;
  // Builds the settings block from the profile and writes it (on-board
  // profile 0). Behind the receiver the mouse is asked before each command:
  // 0 when it does not answer; a failing command's result otherwise; 1.
  int WriteConfig() override;
  // WriteConfig in two halves: the block is built here, from the profile as
  // it is now; the job sends it and touches nothing but the link, so the
  // device's worker may run it.
  std::function<int()> ConfigWriteJob();
  // WriteConfig through the device's job runner; `done` gets its result.
  void RunConfigWrite(std::function<void(int)> done) override;
  // A profile selection's writes (settings, macros, key table) for the
  // worker, taken from the profile as it is now.
  std::shared_ptr<WorkerProfileWrites> ProfileWritesForWorker() override;
  void BuildDeviceLists() override;

  CMouseProfiledata& mouse_profile() { return static_cast<CMouseProfiledata&>(profile()); }
  const std::vector<DpiStageRecord>& dpi_stages() const { return dpi_stages_; }
  int active_stage() const { return active_stage_; }
  int report_rate() const { return system_stages_.report_rate(); }
  const MouseSystemStages& system_stages() const { return system_stages_; }
  MousePointerSettings pointer_settings() const;
  const DpiScale& dpi_scale() const { return scale_; }
  const DeviceLists& lists() const { return lists_; }
  const DeviceLists& LightModeLists() override {
    if (lists_.mode_values.empty()) BuildDeviceLists();
    return lists_;
  }
  // The settings block as the profile gives it now.
  MouseSettings settings();

  // The primary screen's size, taken once when the program starts; without
  // it the size the mouse last reported is sent back.
  void set_screen_size(uint16_t width, uint16_t height) { screen_ = {width, height}; }
  void set_mouse_view(MouseView* view) { mouse_view_ = view; }

  // --- Page actions: each stores the change in the profile, saves it and
  // writes the block (the result of WriteConfig; -201 for a stage or an
  // option that does not exist, nothing changed).
  int SelectDpiStage(int stage) { return written(StoreDpiStageSelection(stage)); }
  // The active stage and the last enabled stage cannot be switched off.
  int EnableDpiStage(int stage, bool on) { return written(StoreDpiStageEnabled(stage, on)); }
  int SetDpiPosition(int stage, int position) { return written(StoreDpiPosition(stage, position)); }
  int SetDpiFigure(int stage, int figure) { return written(StoreDpiFigure(stage, figure)); }
  int SetDpiColour(int stage, uint8_t red, uint8_t green, uint8_t blue) {
    return written(StoreDpiColour(stage, red, green, blue));
  }
  int SetReportRate(int option) { return written(StoreReportRate(option)); }
  // The same changes without the write (the page writes through the job
  // runner): 1 stored; -201 for a stage or option that does not exist, 0 for
  // a refused change, nothing changed then.
  int StoreDpiStageSelection(int stage);
  int StoreDpiStageEnabled(int stage, bool on);
  int StoreDpiPosition(int stage, int position);
  int StoreDpiFigure(int stage, int figure);
  int StoreDpiColour(int stage, uint8_t red, uint8_t green, uint8_t blue);
  int StoreReportRate(int option);
  // Stored in the profile only: never written to the mouse.
  void SetPointerSettings(const MousePointerSettings& pointer);
  // Whether a stage's enable check can be used: not for the active stage, nor
  // for the only enabled stage.
  bool StageSwitchable(int stage) const;

  // --- Buttons (the key list holds one entry per button of the button table).
  // The last button with the left click cannot be selected for reassignment.
  bool ButtonSelectable(int button) const;
  void SelectKey(int button) override;
  int selected_button() const { return selected_button_; }
  // Replaces a button's code in the key list and the profile block (saved
  // with the next apply); 0 for a button the list does not have.
  int StoreKeyCode(int button, AssignmentCode code);
  // The key table through the button map, buttons the mouse lacks left out.
  int WriteKeyTable(const std::vector<KeyAssignRecord>& keys) override;
  int WriteCurrentKeyTable(int /*block_index*/) override { return WriteKeyTable(key_list()); }
  // The macros the buttons play, then the key table, then the profile file
  // once the mouse took the table. When the macros do not fit, the selected
  // button gets its default back, nothing more is written and macro_result()
  // says how much is too much; when they failed, nothing more is written.
  int ApplyKeyAssignment();
  // The same through the device's job runner: the exchanges on the worker,
  // what they read and `done` with the result on the main loop.
  void ApplyKeyAssignment(std::function<void(int)> done);
  // The last macro upload: 0 done, -1 failed, n > 0 the macros do not fit.
  int macro_result() const { return macro_result_; }
  std::vector<int> CollectMacros() override;
  int WriteMacros(const std::vector<int>& macros) override;

 protected:
  void ReadProfileValues(bool reload) override;
  void OnboardValueReported(int value) override;

 private:
  int write_block(const MouseSettingsBlock& block);
  int written(int stored) { return stored == result::kSuccess ? WriteConfig() : stored; }
  int store_stages(std::vector<DpiStageRecord> stages);
  // What the key writes send, taken from the device and its files now.
  MouseKeyWrite key_write(const std::vector<KeyAssignRecord>& keys, bool with_macros);
  // The key apply's end on the main thread: what the exchanges read, the
  // fallback of the selected button when the macros do not fit, the profile.
  int finish_key_apply(const MouseKeyWrite& write, int result);
  bool stage_exists(int stage) const { return stage >= 0 && static_cast<size_t>(stage) < kMouseDpiStages; }

  std::vector<DpiStageRecord> dpi_stages_;
  int active_stage_ = 0;
  MouseSystemStages system_stages_;
  DpiScale scale_;
  DeviceLists lists_;
  std::optional<std::pair<uint16_t, uint16_t>> screen_;
  MouseView* mouse_view_ = nullptr;
  int selected_button_ = -1;
  int macro_result_ = 0;
};

class CTarnMousePadDevice : public LitDevice {
 public:
  CTarnMousePadDevice(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
      : LitDevice(kMousePadKind, backend, loop, events, std::make_unique<CBasicProfiledata>()) {}

  const char* ClassName() const override { return "TarnMousePadDevice"; }
  void ReadState() override;
  // The pad's current block: its first 21 bytes are kept, with mode and speed
  // as list position and speed step.
  void RereadConfig() override;
  std::optional<PowerStatusBytes> FetchPower() override;
  // 0x01, the kept block at on-board profile 0 with the mode's value and
  // 5 − speed, 0x02. Nothing is sent without a pad: 0.
  int WriteConfig() override;
  void BuildDeviceLists() override;

  const PadSettingsBlock& kept_block() const { return kept_; }
  // The lighting changed: it goes into the kept block and the profile.
  void SetLighting(const LightInfoRecord& light);
  // The record also goes into the kept block that WriteConfig sends.
  void SetLightParams(const LightInfoRecord& record) override;
  const DeviceLists& LightModeLists() override {
    if (lists_.mode_values.empty()) BuildDeviceLists();
    return lists_;
  }

 protected:
  void ReadProfileValues(bool reload) override;

 private:
  PadSettingsBlock kept_{};
  DeviceLists lists_;
};

}  // namespace corvane
