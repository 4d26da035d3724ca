/*
 * Maps a kind's row number to its device class and hands the new object to the caller, who owns
 * it.
 */
#include "kinds/device_factory.h"

#include "headset/hs6533_device.h"
#include "keyboard/keyboard_device.h"
#include "mouse/mouse_device.h"

namespace corvane {

std::unique_ptr<CTarnUSBDevice> make_device(size_t kind_row, HidBackend* backend, MainLoop& loop,
                                            DeviceEvents& events) {
  switch (kind_row) {
    case kMouseKind:
      return std::make_unique<CTarnMouseDevice>(backend, loop, events);
    case kKeyboardKind:
      return std::make_unique<CTarnKeyboardDevice>(backend, loop, events);
    case kMousePadKind:
      return std::make_unique<CTarnMousePadDevice>(backend, loop, events);
    case kHeadsetKind:
      return std::make_unique<CTarnHS6533Device>(backend, loop, events);
    // A row without a device class gives null, so the result needs a test before use.
    default:
      return nullptr;
  }
}

}  // namespace corvane
