// The demo's headset: the simulated headset plugged by its cable, the headset
// row naming it, and the simulated chip as every headset's configuration layer.
#pragma once

#include "sim/sim_backend.h"

namespace corvane {

// The headset row names the simulated headset and the simulated chip serves
// every headset. A window finds the headset only when this ran before it was
// made: it copies the rows when it is built.
void use_sim_headset();
// use_sim_headset(), then the headset plugged by its cable.
SimDeviceId plug_sim_headset(SimBackend& sim);

}  // namespace corvane
