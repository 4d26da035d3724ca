// A connection served as a real USB device inside the same kernel: a configfs
// gadget on one of dummy_hcd's device controllers, whose host side enumerates
// it and binds usbhid to it. The host then sees what a plugged-in device
// shows: a usb_device with bcdDevice and strings, interface 0 (a boot
// keyboard) and interface 1 with our report descriptor, whose
// bInterfaceNumber is real. The gadget's side of interface 1 is /dev/hidgN.
#pragma once

#include <deque>

#include "device_port.h"

namespace corvane::simdev {

class HidgPort final : public DevicePort {
 public:
  explicit HidgPort(PortIdentity identity);
  ~HidgPort() override;
  HidgPort(const HidgPort&) = delete;
  HidgPort& operator=(const HidgPort&) = delete;

  bool plug() override;
  void unplug() override;
  bool plugged() const override { return bound_; }
  int poll_fd() const override { return fd_; }
  short poll_events() const override;
  void service(short revents, std::vector<Report>& outputs) override;
  bool send_input(std::span<const uint8_t> report) override;
  std::string hid_phys() const override;
  const std::string& error() const override { return error_; }

 private:
  bool make_gadget();
  void remove_gadget();
  bool fail(const std::string& what);
  void flush();

  PortIdentity identity_;
  std::string gadget_dir_;
  bool bound_ = false;
  int fd_ = -1;
  // f_hid takes one input report at a time and the host fetches it only
  // while someone has the interface open; later ones wait here.
  std::deque<Report> pending_;
  std::string error_;
};

}  // namespace corvane::simdev
