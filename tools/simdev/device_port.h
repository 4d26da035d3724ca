// One USB connection of a simulated device as the kernel sees it: something
// that makes a HID interface with our report descriptor appear, carries the
// host's output reports to us and our input reports to the host. Two kinds
// exist: the kernel's uhid driver, and a USB gadget behind dummy_hcd.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane::simdev {

// What the host is to see of a connection.
struct PortIdentity {
  std::string name;  // the HID device name
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  uint16_t version = 0;  // bcdDevice
  int slot = 0;          // 0-based, unique per connection: the USB port it sits on
};

using Report = std::vector<uint8_t>;

class DevicePort {
 public:
  virtual ~DevicePort() = default;
  // Makes the interface appear; false with error() set when it could not.
  virtual bool plug() = 0;
  // Makes it disappear; the kernel has removed it when this returns for uhid,
  // and begins removing it for the gadget.
  virtual void unplug() = 0;
  virtual bool plugged() const = 0;
  // The descriptor to poll and the events to wait for; -1 while unplugged.
  virtual int poll_fd() const = 0;
  virtual short poll_events() const = 0;
  // Handles what the descriptor is ready for and appends the output reports
  // that the host sent (report ID first) to `outputs`.
  virtual void service(short revents, std::vector<Report>& outputs) = 0;
  // Queues one input report (report ID first).
  virtual bool send_input(std::span<const uint8_t> report) = 0;
  // The HID_PHYS that the kernel gives the interface's hid device: how the
  // hidraw node of this connection is found.
  virtual std::string hid_phys() const = 0;
  virtual const std::string& error() const = 0;
};

}  // namespace corvane::simdev
