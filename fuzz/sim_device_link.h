// A simulated keyboard plugged by cable and a command link open on it, for
// the fuzzers of what a device sends: a fuzzer puts its input into the
// device's memory and reads it back through the program's own commands.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "device/device_link.h"
#include "sim/sim_backend.h"
#include "sim/sim_devices.h"

namespace corvane::fuzz {

struct SimDeviceLink {
  SimDeviceLink() {
    device = sim.add_device(sim_keyboard_spec());
    locator = sim.plug(device, SimLinkKind::cable);
    sim.set_traffic_limit(0);
    link.set_backend(&sim);
    if (link.wired().open(sim.path(locator, kSimCommandCollection), true, true, true, false) != 1) __builtin_trap();
    link.set_connected(true);
    link.set_mode(1);
    link.set_pause([](std::chrono::milliseconds) {});  // no real waits between frames
  }

  // Fills a memory region with `bytes` (zeros beyond them).
  void load(SimRegion region, std::span<const uint8_t> bytes) {
    sim.with_firmware(device, [&](SimFirmware& firmware) {
      const std::span<uint8_t> memory = firmware.region(region);
      std::fill(memory.begin(), memory.end(), uint8_t{0});
      std::copy_n(bytes.begin(), std::min(bytes.size(), memory.size()), memory.begin());
    });
  }

  SimBackend sim;
  SimDeviceId device = kNoSimDevice;
  std::string locator;
  DeviceLink link;
};

}  // namespace corvane::fuzz
