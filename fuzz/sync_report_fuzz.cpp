// What a device sends by itself on its sync interface: the input is one
// input report (report ID first) that reaches the program's sync reader. It
// is unpacked against the interface's report descriptor, its code taken as
// the sync thread takes it, and looked up for every kind of device.
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/hid_interface.h"
#include "device/sync_codes.h"
#include "device/sync_thread.h"
#include "sim_device_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  static fuzz::SimDeviceLink device;
  static HidInterface sync(&device.sim);
  static const int opened = sync.open(device.sim.path(device.locator, kSimSyncCollection), true, true, true, false);
  if (opened != 1) __builtin_trap();
  if (device.sim.emit_report(device.locator, kSimSyncCollection, std::span(data, size)) == 0) return 0;
  // A reader with a time limit takes what is queued without waiting.
  if (sync.read_input_report(0) != 1 || !sync.unpack_input_report()) return 0;
  const auto code = sync_code_of(sync.input_items());
  if (!code) return 0;
  for (const SyncColumn column :
       {SyncColumn::keyboard, SyncColumn::mouse_wired, SyncColumn::mouse_receiver, SyncColumn::pad_or_headset})
    sync_action(*code, column);
  return 0;
}
