// Writing an image to a device's macro (or recoil) memory: begin
// configuration, the image in chunks, end configuration. Nothing here knows a
// device class: the keyboard, the mouse and the recoil upload hand in their
// link, the device information they keep and the events.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "device/commands.h"
#include "macro/macro_event.h"

namespace corvane {

// The chunked write that carries the image: write_macro_memory (0x15) or
// write_recoil_data (0x17).
using ImageWrite = int (*)(DeviceLink& link, std::span<const uint8_t> data);

// 0x01, `write` with the whole image, 0x02. With `ask_wireless` a device
// behind the receiver is asked (0xAA) before each of the three. 0 when every
// frame was answered, -1 when one failed or the device stopped answering;
// nothing is sent after the first failure. A link that is not connected
// sends nothing and gives 0.
int send_device_image(DeviceLink& link, std::span<const uint8_t> image, ImageWrite write, bool ask_wireless);

// The macro upload of a keyboard or mouse, `macros` in slot order:
//  - connected: a device behind the receiver that does not answer (with
//    `ask_wireless`) gives 0 and nothing is sent; then the device information
//    is read into `info` (a failed read gives -1: the device is not answering);
//  - not connected: the capacity of the last information in `info` is used;
//  - no macros: 0, nothing sent;
//  - an image larger than the macro memory: macro_overflow's count, nothing sent;
//  - otherwise send_device_image's result.
int upload_macro_image(DeviceLink& link, std::array<uint8_t, kDeviceInfoSize>& info,
                       std::span<const std::vector<MacroEvent>> macros, bool ask_wireless);

}  // namespace corvane
