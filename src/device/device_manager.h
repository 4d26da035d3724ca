// The main window's device handling, without the window: the slot list and
// the grab thread, one device object and entry per kind, attaching and
// losing interfaces, cable/receiver switching, sync interfaces, and the
// entries' timers. Everything here runs on the main thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "device/device_view.h"
#include "device/device_worker.h"
#include "device/discovery.h"
#include "device/slot_list.h"
#include "device/usb_device.h"
#include "platform/main_loop.h"
#include "profile/profile_list.h"

namespace corvane {

// Entry timers.
namespace entry_timer {
inline constexpr int kLightingTick = 1000;
inline constexpr int kFirstRead = 1001;
inline constexpr int kReread = 1002;
inline constexpr int kPower = 1005;
inline constexpr int kPresence = 1007;
}  // namespace entry_timer

// A device's entry in the device list.
struct DeviceEntry {
  std::unique_ptr<CTarnUSBDevice> device;
  // The kind's profiles, shown by the profile bar; the selected one is the
  // device's active profile.
  std::unique_ptr<ProfileList> profiles;
  size_t kind_row = 0;
  bool visible = false;
  bool selected = false;
  // Runs what waits on the device (the wireless queries), from attach to loss.
  std::unique_ptr<DeviceWorker> worker;
  // The timed power read is out on the worker; the timer is armed again
  // when it ends.
  bool timed_power_read_out = false;
};

using DeviceCreator = std::function<std::unique_ptr<CTarnUSBDevice>(size_t kind_row)>;

class DeviceManager final : public DiscoveryHandler {
 public:
  DeviceManager(HidBackend& backend, MainLoop& loop, DeviceCreator create, DeviceEvents& events);
  ~DeviceManager() override;
  DeviceManager(const DeviceManager&) = delete;
  DeviceManager& operator=(const DeviceManager&) = delete;

  // Creates the mouse and keyboard entries (hidden) and, unless told not to,
  // starts the grab thread. Tests run discovery passes themselves.
  void start(bool run_grab_thread = true);
  // Stops the grab thread and every device's threads and timers; false when
  // some thread did not end within its limit.
  bool shutdown();

  // DiscoveryHandler
  void on_device_add(size_t slot) override;
  void on_device_lost(size_t slot) override;
  void on_product_message() override;

  void switch_connection(size_t slot);
  void attach_sync(size_t slot);
  void detach_sync(size_t slot);

  // Message 3331: show (selecting it when nothing is visible) or lose the entry.
  void set_reachable(size_t kind_row, bool reachable);
  void select_entry(DeviceEntry* entry);
  // Shows the previous or next visible entry.
  void select_prev();
  void select_next();
  bool any_visible() const;
  DeviceEntry* selected() const;
  DeviceEntry* entry_of_kind(size_t kind_row) const;
  const std::vector<std::unique_ptr<DeviceEntry>>& entries() const { return entries_; }
  // Power reads of mice and keyboards stop while the window is hidden.
  void set_power_suspended(bool on);
  // While false, entries do not redraw their preview on the lighting tick.
  void set_window_active(bool active) { window_active_ = active; }

  SlotList& slots() { return slots_; }
  DeviceDiscovery& discovery() { return discovery_; }
  // Where the entries' workers run their jobs (tests of the sequences alone
  // may run them on the calling thread); set before start().
  void set_worker_threading(DeviceWorker::Threading threading) { worker_threading_ = threading; }
  // Whether some device's worker has work queued, running or waiting for its
  // continuation on the main loop.
  bool workers_busy() const;

  // Closes the window's "please wait" message, if one is open, once a device
  // has finished moving between its cable and its receiver.
  std::function<void()> close_waiting_window;

 private:
  // The identity a device is known by: the row itself, the command row of a
  // sync row, or the wired partner of a receiver row.
  SupportedInterface reference_identity(size_t slot, bool to_command_row) const;
  DeviceEntry* entry_for_identity(const SupportedInterface& identity) const;
  DeviceEntry* create_entry(size_t kind_row);
  DeviceEntry* find_or_create(size_t slot);
  void attach_keyboard_or_mouse(size_t slot);
  void attach_simple(size_t slot);
  void lose_command_row(size_t slot);
  void entry_lost(DeviceEntry* entry);
  void show_entry(DeviceEntry* entry);

  void start_first_read(DeviceEntry* entry, std::chrono::milliseconds delay);
  void on_first_read(DeviceEntry* entry);
  void first_read_reachable(DeviceEntry* entry, bool reachable);
  void finish_first_read(DeviceEntry* entry);
  void finish_switch_to_receiver(DeviceEntry* entry, bool answered);
  DeviceWorker& worker_of(DeviceEntry* entry);
  // Ends the entry's running job (its interfaces are closed) and its thread.
  StopOutcome stop_worker(DeviceEntry* entry);
  // Stops the worker and hands back the user's writes it had not finished (DeviceWorker::stop_keeping).
  std::vector<DeviceWorker::Job> stop_worker_keeping(DeviceEntry* entry);
  // The lighting tick runs while the device has software lighting to send:
  // every 5 ms on the cable, 50 ms through the receiver.
  void start_lighting_tick(DeviceEntry* entry);
  void on_lighting_tick(DeviceEntry* entry);
  void on_power_timer(DeviceEntry* entry);
  // The power read's exchanges on the device's worker, the status shown on
  // the main loop, then `then` (unless the device went away meanwhile).
  void read_power(DeviceEntry* entry, std::function<void()> then = {});
  void arm_power_timer(DeviceEntry* entry);
  void on_presence_timer(DeviceEntry* entry);

  MainLoop& loop_;
  DeviceCreator create_;
  DeviceEvents& events_;
  SlotList slots_;
  DeviceDiscovery discovery_;
  std::vector<std::unique_ptr<DeviceEntry>> entries_;
  bool window_active_ = true;
  DeviceWorker::Threading worker_threading_ = DeviceWorker::Threading::own_thread;
};

}  // namespace corvane
