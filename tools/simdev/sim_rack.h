// The simulated devices on their connections, and the commands that plug,
// unplug, put to sleep and make them report. One physical device has one
// firmware, shared by its cable and its receiver connection; a frame through
// the receiver is answered as the receiver relays it.
#pragma once

#include <poll.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device_port.h"
#include "sim/sim_devices.h"
#include "sim/sim_firmware.h"

namespace corvane::simdev {

enum class Transport { uhid, usb_gadget };

class SimRack {
 public:
  explicit SimRack(Transport transport);

  // Runs one command line and returns the reply line, "ok ..." or "error ...".
  // Commands (DEVICE: keyboard, mouse or pad; LINK: cable or receiver):
  //   plug DEVICE LINK      -> ok /dev/hidrawN, once the node is there
  //   unplug DEVICE LINK    -> ok, once the node is gone
  //   vanish DEVICE LINK    -> ok; the next command frame unplugs the
  //                            connection instead of being answered
  //   stall DEVICE LINK     -> ok; the device stops reading what the host
  //                            writes (a hung device: writes back up in
  //                            the kernel) until "resume DEVICE LINK"
  //   sleep DEVICE | wake DEVICE    the wireless device behind the receiver
  //   sync DEVICE CODE      -> ok N: report 03 lo hi on the N connections
  //                            that reach the device
  //   profile DEVICE INDEX  -> ok N: the user switched the on-board profile
  //   frames DEVICE         -> ok N: command frames the firmware answered
  //   list                  -> ok DEVICE-LINK=/dev/hidrawN ...
  std::string run(std::string_view line);

  // The ports' descriptors to poll, and the handling of their events.
  void add_poll_fds(std::vector<pollfd>& fds) const;
  void service(const pollfd& fd);
  // Serves the ports alone for up to `timeout_ms` (while a command waits).
  void pump(int timeout_ms);

 private:
  struct Device {
    std::string word;
    SimFirmware firmware;
    bool awake = true;
  };
  struct Connection {
    size_t device = 0;
    SimLinkKind link = SimLinkKind::cable;
    std::unique_ptr<DevicePort> port;
    bool vanish_armed = false;
    bool stalled = false;  // takes no output report from the host until resumed
    std::string node;  // the hidraw node it got when it was plugged
  };

  Device* find_device(std::string_view word);
  Connection* find_connection(std::string_view device, std::string_view link);
  std::string plug(Connection& c);
  std::string unplug(Connection& c);
  int emit_sync(size_t device, uint16_t code);
  void answer(Connection& c, const Report& output);
  std::string node_of(const Connection& c) const;

  std::vector<Device> devices_;
  std::vector<Connection> connections_;
};

}  // namespace corvane::simdev
