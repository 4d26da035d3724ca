// The device object of one kind: owner of the device's two links, its state
// as last read from it and its sync threads. Kinds derive from it; their
// operations are the virtual operations below, in this order.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/commands.h"
#include "device/device_kinds.h"
#include "device/device_link.h"
#include "device/device_view.h"
#include "device/led_colour.h"
#include "device/supported_interfaces.h"
#include "device/sync_thread.h"
#include "platform/main_loop.h"
#include "profile/basic_profiledata.h"
#include "profile/profile_device_hooks.h"
#include "profile/profile_kind.h"
#include "profile/profile_records.h"

namespace corvane {

// A power read's status bytes (byte 3: on the receiver, byte 4: the charge).
using PowerStatusBytes = std::array<uint8_t, 6>;

// Where a key press or release reported by the device goes (the lighting
// engine's key reactions): the key position, and 1 press or 2 release. A
// position of kAllKeys asks for a click reaction on every LED.
using KeyReactionSink = std::function<void(int key_position, int action)>;
inline constexpr int kAllKeys = -1;


class ProfileList;
class WorkerProfileWrites;

class CTarnUSBDevice : public ProfileDeviceHooks {
 public:
  // `profile` is the kind's profile object; the device owns it.
  CTarnUSBDevice(size_t kind_row, HidBackend* backend, MainLoop& loop, DeviceEvents& events,
                 std::unique_ptr<CBasicProfiledata> profile);
  virtual ~CTarnUSBDevice();
  CTarnUSBDevice(const CTarnUSBDevice&) = delete;
  CTarnUSBDevice& operator=(const CTarnUSBDevice&) = delete;

  virtual const char* ClassName() const { return "TarnUSBDevice"; }

  // --- Virtual operations, in order. The lighting effect operations join
  // this list with the lighting engine.
  virtual int ApplyProfile() { return 0; }
  // One frame of software lighting, on the lighting tick.
  virtual void SendLightFrame() {}
  // Whether the lighting tick has frames to send: it runs only while it has,
  // so an idle program does not wake every 5 ms for nothing.
  virtual bool LightingTickWanted() const { return false; }
  // The lighting thread runs from the state read to the device's removal;
  // kinds with lighting override this.
  virtual StopOutcome StopLightingThread() { return StopOutcome::ended; }
  virtual void SetLedColour(size_t index, LedColour colour);
  virtual LedColour GetLedColour(size_t index) const;
  virtual void ReadState() {}
  virtual void RereadConfig() {}
  virtual int Spare1() { return 0; }
  virtual int Spare2() { return 0; }
  // The power read in two halves: the device's exchanges (they wait on a
  // sleeping device, so the device's worker may run them) and showing what
  // they read, on the main loop. Nothing when the device did not answer.
  virtual std::optional<PowerStatusBytes> FetchPower() { return std::nullopt; }
  void ShowPower(const PowerStatusBytes& status);
  void ReadPower() {
    if (const auto status = FetchPower()) ShowPower(*status);
  }
  virtual bool IsReachable() { return true; }
  // Loads the active profile: paths, the file (repaired from the default
  // profile when needed), the key list, the lighting and the kind's values.
  int LoadProfile() override;
  // The keyboard's reload (without the frame interval); other kinds have none.
  int ReloadProfile() override { return 0; }
  void RefreshPage() override;
  void RefreshKeys() override {}
  void ValidateMacroKeys() override {}
  // The default profile becomes the active one, saved under its name.
  void ResetToDefault() override;
  // The macros the key list uses, and their upload: kinds without macros have none.
  std::vector<int> CollectMacros() override { return {}; }
  int WriteMacros(const std::vector<int>& /*macros*/) override { return 0; }
  virtual int WriteKeyTable(const std::vector<KeyAssignRecord>& /*keys*/) { return 0; }
  int WriteCurrentKeyTable(int /*block_index*/) override { return 0; }
  int WriteConfig() override { return 0; }
  // WriteConfig where the kind writes its settings block: `done` gets the
  // result. Here at once; a kind whose write waits on a sleeping device
  // (the mouse behind its receiver) runs it on the device's worker, and
  // `done` then runs on the main loop, or never if the device went away.
  virtual void RunConfigWrite(std::function<void(int)> done) {
    const int written = WriteConfig();
    if (done) done(written);
  }
  bool DeviceAttached() const override { return command_link_.connected(); }
  bool BehindReceiver() const override { return command_link_.on_receiver(); }
  virtual void BuildDeviceLists() {}
  virtual void SetKeyMap(const std::vector<uint8_t>& map) { key_map_ = map; }
  virtual void SwitchFunctionTab(int type) { function_type_ = type; }
  virtual int FunctionType() const { return function_type_; }
  void SetProfilePaths() override;
  // The active profile's identifier, which names its file.
  virtual std::string ProfileName() const { return profile_name_; }
  void SetProfileName(const std::string& id) override { profile_name_ = id; }
  virtual void SaveProfile() { profile_->Save(); }
  // Per-key colour groups are the keyboard's; other kinds have none to load.
  void LoadCustomGroup() override {}
  virtual void SetTypeIndex(int index) { type_index_ = index; }
  virtual int TypeIndex() const { return type_index_; }
  virtual void SelectKey(int key) { selected_key_ = key; }

  // --- Profile.
  CBasicProfiledata& profile() { return *profile_; }
  ProfileKind profile_kind() const { return kProfileKindOfRow[kind_row_]; }
  // The kind's profile list, owned by the device's entry.
  void set_profile_list(ProfileList* list) { profile_list_ = list; }
  ProfileList* profile_list() const { return profile_list_; }
  const std::vector<KeyAssignRecord>& key_list() const { return key_list_; }
  void set_key_list(std::vector<KeyAssignRecord> keys) { key_list_ = std::move(keys); }

  // --- Sync reports, on the sync thread: what the device reported by itself.
  void on_sync_code(uint16_t code, bool receiver_interface);

  // --- State shared with discovery and the other features.
  size_t kind_row() const { return kind_row_; }
  const DeviceKind& kind() const { return kDeviceKinds[kind_row_]; }
  bool battery() const { return kDevicePages[kind_row_].battery; }
  const SupportedInterface& identity() const { return identity_; }
  // Stores the identity of the wired row (receiver rows store their partner's).
  void set_identity(const SupportedInterface& identity) { identity_ = identity; }
  DeviceType type() const { return identity_.type; }

  DeviceLink& command_link() { return command_link_; }
  const DeviceLink& command_link() const { return command_link_; }
  DeviceLink& sync_link() { return sync_link_; }
  const std::array<uint8_t, kDeviceInfoSize>& device_info() const { return device_info_; }
  const std::vector<uint8_t>& key_table() const { return key_table_; }
  const std::vector<uint8_t>& key_attributes() const { return key_attributes_; }
  const std::vector<uint8_t>& key_map() const { return key_map_; }
  int key_count() const { return kDevicePages[kind_row_].key_count; }
  int led_count() const { return kDevicePages[kind_row_].led_count; }

  // The on-board profile the device reports as current, and the second
  // on-board value that the 0x11xx reports carry.
  int current_profile_index() const { return current_profile_index_; }
  int onboard_value() const { return onboard_value_; }
  bool onboard_change() const { return onboard_change_; }
  void set_onboard_change(bool on) { onboard_change_ = on; }
  const std::vector<uint8_t>& config_block() const { return config_block_; }

  // Power reads are suspended while the window is hidden.
  void set_power_suspended(bool on) { power_suspended_ = on; }
  bool power_suspended() const { return power_suspended_; }
  bool host_lighting_control() const { return host_lighting_control_; }
  void set_host_lighting_control(bool on) { host_lighting_control_ = on; }

  void set_view(DeviceView* view) { view_ = view; }
  // The entry's lighting tick (timer 1000) is asked to run again when the
  // device has frames to send (a mode that streams, a page that is shown).
  void set_lighting_tick_request(std::function<void()> request) { tick_request_ = std::move(request); }
  void request_lighting_tick() {
    if (tick_request_) tick_request_();
  }
  void set_key_reaction_sink(KeyReactionSink sink);
  // Where a write that waits on the device runs: `job` holds only the
  // device's exchanges (a sleeping mouse keeps it 10 s), so the entry runs it
  // on the device's worker; `done` gets its result on the main loop, unless
  // the device went away meanwhile. Without a runner (the command-line tool)
  // both run here, at once.
  using JobRunner = std::function<void(std::function<int()> job, std::function<void(int)> done)>;
  void set_job_runner(JobRunner runner) { job_runner_ = std::move(runner); }
  void RunDeviceJob(std::function<int()> job, std::function<void(int)> done);
  // The profile writes of a selection as exchanges alone, taken now, for
  // the device's worker; nothing for a device whose writes run at once.
  virtual std::shared_ptr<WorkerProfileWrites> ProfileWritesForWorker() { return nullptr; }
  // The entry's timers (1002 re-read) are keyed by this owner.
  void set_entry_owner(MainLoop::Owner owner) { entry_owner_ = owner; }
  MainLoop::Owner entry_owner() const { return entry_owner_; }

  // Sync threads: one per open sync interface, the wired one and the receiver one.
  bool sync_open(bool receiver) const;
  int open_sync(bool receiver, const std::string& path);
  // Stops the interface's thread (reporting whether it ended in time) and closes it.
  StopOutcome close_sync(bool receiver);
  // How long a stop waits for this kind's sync threads.
  std::chrono::milliseconds sync_stop_limit() const;
  const char* sync_exit_text() const;

 protected:
  // Reads the device's current on-board profile index, then its block.
  int read_current_config(uint32_t block_length, uint32_t stride);
  void send_firmware_outdated(uint16_t product_id, uint16_t version) {
    events_.on_firmware_outdated(product_id, version);
  }
  // The common power read: 6 status bytes at address 0, byte 3 marking the receiver.
  std::optional<PowerStatusBytes> read_power_status();
  void set_device_info(const std::array<uint8_t, kDeviceInfoSize>& info) { device_info_ = info; }
  std::vector<uint8_t>& mutable_key_table() { return key_table_; }
  std::vector<uint8_t>& mutable_key_attributes() { return key_attributes_; }
  void route_key_reaction(int key_position, int action);
  // The kind's own values of a profile (system words, DPI stages, ...);
  // `reload` leaves out what a keyboard's reload does not read.
  virtual void ReadProfileValues(bool /*reload*/) {}
  // The second on-board value of a 0x11xx report (a mouse's active DPI
  // stage), on the main thread before the page refresh.
  virtual void OnboardValueReported(int /*value*/) {}
  int load_profile(bool reload);

  MainLoop& loop_;
  DeviceEvents& events_;
  DeviceView* view_ = nullptr;

 private:
  void start_reread_timer(std::chrono::milliseconds delay);

  size_t kind_row_;
  std::unique_ptr<CBasicProfiledata> profile_;
  std::string profile_name_;
  ProfileList* profile_list_ = nullptr;
  std::vector<KeyAssignRecord> key_list_;
  SupportedInterface identity_;
  int type_index_;
  DeviceLink command_link_;
  DeviceLink sync_link_;
  std::array<uint8_t, kDeviceInfoSize> device_info_{};
  std::vector<uint8_t> key_table_;
  std::vector<uint8_t> key_attributes_;
  std::vector<uint8_t> key_map_;
  std::vector<uint8_t> config_block_;
  std::vector<LedColour> leds_;
  std::atomic<bool> onboard_change_{false};
  std::atomic<bool> power_suspended_{false};
  std::atomic<bool> host_lighting_control_{true};
  int current_profile_index_ = 0;
  int onboard_value_ = 0;
  int function_type_ = 1;
  int selected_key_ = -1;
  MainLoop::Owner entry_owner_ = nullptr;
  std::mutex reaction_mutex_;
  KeyReactionSink reaction_sink_;
  std::function<void()> tick_request_;
  JobRunner job_runner_;
  std::unique_ptr<SyncThread> sync_threads_[2];  // wired, receiver
  // Work posted to the main loop checks this first: the object may be gone by
  // the time the loop runs it.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace corvane
