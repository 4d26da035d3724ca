// A device link wired to a simulated device, as discovery would attach it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "sim/sim_backend.h"
#include "sim/sim_devices.h"

namespace corvane::test {

struct SimRig {
  explicit SimRig(SimDeviceSpec spec = sim_keyboard_spec(), SimLinkKind kind = SimLinkKind::cable) {
    device = sim.add_device(std::move(spec));
    locator = sim.plug(device, kind);
    link.set_backend(&sim);
    HidInterface& path = kind == SimLinkKind::receiver ? link.receiver() : link.wired();
    EXPECT_EQ(path.open(sim.path(locator, kSimCommandCollection), true, true, true, false), 1);
    link.set_connected(true);
    link.set_mode(kind == SimLinkKind::receiver ? 2 : 1);
    link.set_pause([this](std::chrono::milliseconds ms) { pauses.push_back(static_cast<int>(ms.count())); });
    sim.clear_traffic();
  }

  // Frames the device received, in order.
  std::vector<SimReport> frames() const { return sim.frames_written(locator); }
  static uint32_t offset16(const SimReport& f) { return f[5] | (f[6] << 8); }
  static uint32_t offset24(const SimReport& f) { return f[5] | (f[6] << 8) | (f[7] << 16); }

  SimBackend sim;
  SimDeviceId device = kNoSimDevice;
  std::string locator;
  DeviceLink link;
  std::vector<int> pauses;  // every pause the commands asked for, in ms
};

}  // namespace corvane::test
