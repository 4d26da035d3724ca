// The device handling of the main window on the simulator, in virtual time:
// tests plug devices, run discovery passes and advance the clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "device/device_manager.h"
#include "kinds/device_factory.h"
#include "platform/manual_loop.h"
#include "sim/sim_backend.h"

namespace corvane::test {

struct RecordingEvents : DeviceEvents, DeviceView {
  void on_reachable(size_t kind_row, bool reachable) override { reachable_log.push_back({kind_row, reachable}); }
  void on_power_status(int battery) override { power.push_back(battery); }
  void on_onboard_profile(size_t kind_row, int profile) override { onboard.push_back({kind_row, profile}); }
  void on_firmware_outdated(uint16_t pid, uint16_t version) override { outdated.push_back({pid, version}); }
  void on_product_message() override { ++product_messages; }
  void refresh_page(CTarnUSBDevice&) override { ++refreshes; }
  void show_power_status(CTarnUSBDevice&, const std::array<uint8_t, 6>& status) override { shown.push_back(status); }
  void on_device_busy(size_t kind_row, bool busy) override { busy_log.push_back({kind_row, busy}); }

  std::vector<std::pair<size_t, bool>> reachable_log;
  std::vector<int> power;
  std::vector<std::pair<size_t, int>> onboard;
  std::vector<std::pair<uint16_t, uint16_t>> outdated;
  std::vector<std::array<uint8_t, 6>> shown;
  std::vector<std::pair<size_t, bool>> busy_log;
  int product_messages = 0;
  int refreshes = 0;
};

// A scratch user folder for the profiles the device pages keep.
struct ScratchHome {
  ScratchHome() {
    // On tmpfs when there is one: every profile save syncs its file, which
    // costs about 10 ms on a disk and adds up over the fault sweeps.
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/corvane-test-XXXXXX"
                                                                    : "/tmp/corvane-test-XXXXXX";
    path = mkdtemp(pattern.data());
    setenv("CORVANE_DATA_HOME", path.c_str(), 1);
  }
  ~ScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    unsetenv("CORVANE_DATA_HOME");
  }
  std::filesystem::path path;
};

struct DiscoveryRig {
  // Jobs of the devices' workers run on the test's thread unless told
  // otherwise, so that sequence tests see each continuation at its virtual
  // time; the worker tests give them their own threads.
  explicit DiscoveryRig(DeviceWorker::Threading threading = DeviceWorker::Threading::caller)
      : manager(sim, loop,
                [this](size_t kind) {
                  auto device = make_device(kind, &sim, loop, events);
                  if (device) {
                    device->command_link().set_pause([this](std::chrono::milliseconds ms) {
                      pauses.push_back(static_cast<int>(ms.count()));
                    });
                    device->set_view(&events);
                  }
                  return device;
                },
                events) {
    manager.set_worker_threading(threading);
    manager.start(/*run_grab_thread=*/false);
  }
  ~DiscoveryRig() { EXPECT_TRUE(manager.shutdown()) << "every thread ended within its limit"; }

  void pass() {
    ASSERT_TRUE(manager.discovery().run_pass());
    loop.run_pending();
  }
  void advance(int ms) { loop.advance(std::chrono::milliseconds(ms)); }
  // Waits (a bounded real time) for the workers' jobs and runs their
  // continuations; false when a worker did not finish in time.
  bool settle() {
    while (manager.workers_busy()) {
      if (!loop.wait_for_post(std::chrono::seconds(10))) return false;
      loop.run_pending();
    }
    return true;
  }

  DeviceEntry& keyboard() { return *manager.entry_of_kind(kKeyboardKind); }
  DeviceEntry& mouse() { return *manager.entry_of_kind(kMouseKind); }
  // Commands the device received on one connection, in order.
  std::vector<uint8_t> commands(const std::string& locator) const {
    std::vector<uint8_t> out;
    for (const auto& f : sim.frames_written(locator)) out.push_back(f[3]);
    return out;
  }
  bool timer(DeviceEntry& entry, int id) const { return loop.timer_active(&entry, id); }

  ScratchHome home;
  SimBackend sim;
  ManualLoop loop;
  RecordingEvents events;
  std::vector<int> pauses;
  DeviceManager manager;
};

}  // namespace corvane::test
