// The demo's headset: the simulated headset plugged by its cable, the headset
// row naming it, and the simulated chip as every headset's configuration layer.
#pragma once

#include "sim/sim_backend.h"

namespace corvane {

SimDeviceId plug_sim_headset(SimBackend& sim);

}  // namespace corvane
