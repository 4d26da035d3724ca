// The mouse's key writes as exchanges alone. What they send is taken on the
// main thread first, so that the exchanges, which wait up to 10 s on a
// sleeping mouse behind its receiver, can run on the device's worker.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "device/commands.h"
#include "device/device_link.h"
#include "macro/macro_image.h"
#include "profile/profile_records.h"

namespace corvane {

struct MouseKeyWrite {
  // Taken on the main thread.
  MacroBlocks macros;  // the events of the macros the buttons play
  std::vector<uint8_t> key_table;  // as the mouse reported it
  std::vector<uint8_t> key_map;    // button -> key position
  std::vector<KeyAssignRecord> keys;
  size_t macro_count = 0;  // macros the key table may point at
  // The device information: updated only by a read that worked.
  std::array<uint8_t, kDeviceInfoSize> info{};
  // The macro upload's result: 0 done or nothing to send, -1 failed, n > 0
  // the macros do not fit (nothing more is sent then).
  int macro_result = 0;
};

// The key table through the button map, buttons the mouse lacks left out:
// behind the receiver the mouse is asked first and before each command
// (0 when it does not answer); 0x03, block size 3 × information byte 5,
// 0x01, 0x09, 0x02. A failing command's result; 1 done.
int write_mouse_key_table(DeviceLink& link, MouseKeyWrite& write);

// The macros, then (unless they do not fit or failed) the key table; the key
// table's result, -1 after a failed macro upload (the macros' own result in
// `write.macro_result`).
int apply_mouse_keys(DeviceLink& link, MouseKeyWrite& write);

}  // namespace corvane
