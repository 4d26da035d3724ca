// Creates the device object of a kind. Discovery is handed this, so the
// device layer never needs to know the kinds themselves.
#pragma once

#include <memory>

#include "device/usb_device.h"

namespace corvane {

// The mouse, keyboard, mouse pad or headset object; nullptr for another row.
std::unique_ptr<CTarnUSBDevice> make_device(size_t kind_row, HidBackend* backend, MainLoop& loop,
                                            DeviceEvents& events);

}  // namespace corvane
