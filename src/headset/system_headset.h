// The real headset: the headset row named by the user's setting, and the
// Linux configuration layer for it.
#pragma once

namespace corvane {

void use_system_headset();

}  // namespace corvane
