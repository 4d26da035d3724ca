// A write sequence to a mouse that may sit behind its receiver: the mouse is
// asked whether it answers before each command, and a silent mouse ends the
// sequence there (on a cable the question costs nothing).
#pragma once

#include <functional>

#include "device/device_link.h"

namespace corvane {

// Asks, 0x01, asks, `write`, asks, 0x02 (argument 1), closed as every
// configuration session is (device/config_sequence.h). 0 when the mouse did
// not answer; else the first failure, or 0x02's result.
int gated_write_sequence(DeviceLink& link, const std::function<int()>& write);

}  // namespace corvane
