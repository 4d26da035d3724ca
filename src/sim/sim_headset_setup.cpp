/*
 * Registers the simulated identity and chip factory before adding and plugging the device; each
 * factory call makes a fresh chip with its own state.
 */
#include "sim/sim_headset_setup.h"

#include "headset/hs6533_device.h"
#include "sim/sim_headset_chip.h"

namespace corvane {

void use_sim_headset() {
  set_headset_identity(sim_headset_identity());
  set_headset_library_factory([](const SupportedInterface&) { return std::make_unique<SimHeadsetChip>(); });
}

SimDeviceId plug_sim_headset(SimBackend& sim) {
  use_sim_headset();
  const SimDeviceId id = sim.add_device(sim_headset_spec());
  sim.plug(id, SimLinkKind::cable);
  return id;
}

}  // namespace corvane
