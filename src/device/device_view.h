// What a device object tells the world: its page (drawn by the user
// interface) and the main window's device messages. The Qt page and window
// implement these; tests and corvane-ctl record or print them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/led_colour.h"

namespace corvane {

class CTarnUSBDevice;

class DeviceView {
 public:
  virtual ~DeviceView() = default;
  // The page shows the device's state and profile again.
  virtual void refresh_page(CTarnUSBDevice& /*device*/) {}
  // The power panel shows the 6 status bytes.
  virtual void show_power_status(CTarnUSBDevice& /*device*/, const std::array<uint8_t, 6>& /*status*/) {}
  // Whether the page's key buttons are on screen (page visible, window
  // active): only then is painting them worth a lighting tick.
  virtual bool key_colours_visible(const CTarnUSBDevice& /*device*/) const { return false; }
  // The key buttons show these colours (one per key slot); the page paints
  // them at its next repaint.
  virtual void show_key_colours(CTarnUSBDevice& /*device*/, std::span<const LedColour> /*colours*/) {}
};

// The main window's device messages.
class DeviceEvents {
 public:
  virtual ~DeviceEvents() = default;
  // Message 3331: a device kind became reachable or not.
  virtual void on_reachable(size_t /*kind_row*/, bool /*reachable*/) {}
  // Message 3328: the on-board profile (0-based) a device reported when it
  // re-read its settings block.
  virtual void on_onboard_profile(size_t /*kind_row*/, int /*profile*/) {}
  // Message 3329: the battery byte of a power status read.
  virtual void on_power_status(int /*battery*/) {}
  // Message 3333: firmware older than this program expects.
  virtual void on_firmware_outdated(uint16_t /*product_id*/, uint16_t /*version*/) {}
  // The product message: discovery finished its first pass.
  virtual void on_product_message() {}
  // An entry was shown, hidden or selected, or the device list changed.
  virtual void on_entries_changed() {}
  // A supported interface was claimed or went away (slot of the supported-interface table).
  virtual void on_interface_added(size_t /*slot*/) {}
  virtual void on_interface_lost(size_t /*slot*/) {}
  // The window comes up and to the front (a device was added, a second start).
  virtual void on_raise_window() {}
  // Cable and receiver changed places for a device.
  virtual void on_connection_switched(size_t /*kind_row*/, bool /*on_receiver*/) {}
  // A device's worker began or ended a write the user asked for (reads the
  // program makes by itself are not told): the control that wrote shows
  // that the device is busy.
  virtual void on_device_busy(size_t /*kind_row*/, bool /*busy*/) {}
  // A device's lighting was applied (its mode may have changed).
  virtual void on_lighting_applied(size_t /*kind_row*/) {}
};

}  // namespace corvane
