// A connection served through /dev/uhid. The kernel learns bus, vendor,
// product and version from UHID_CREATE2, but a uhid device has no USB parent
// in sysfs, so no bInterfaceNumber: the interface number is carried in the
// "/inputN" end of the phys string, which the kernel hands on as HID_PHYS
// (and HIDIOCGRAWPHYS), the way usbhid writes it for a real USB interface.
#pragma once

#include "device_port.h"

namespace corvane::simdev {

class UhidPort final : public DevicePort {
 public:
  UhidPort(PortIdentity identity, int interface_number);
  ~UhidPort() override;
  UhidPort(const UhidPort&) = delete;
  UhidPort& operator=(const UhidPort&) = delete;

  bool plug() override;
  void unplug() override;
  bool plugged() const override { return fd_ >= 0; }
  int poll_fd() const override { return fd_; }
  short poll_events() const override;
  void service(short revents, std::vector<Report>& outputs) override;
  bool send_input(std::span<const uint8_t> report) override;
  std::string hid_phys() const override;
  const std::string& error() const override { return error_; }

 private:
  PortIdentity identity_;
  int interface_number_;
  int fd_ = -1;
  std::string error_;
};

}  // namespace corvane::simdev
