/*
 * Creates a HID device in the kernel by writing events to /dev/uhid, and answers the events that
 * the kernel sends back. The open descriptor stands for the device: plug() opens it and writes the
 * create event, unplug() destroys the device and closes it, and fd_ tells the two states apart. In
 * between, service() collects the host's output reports and send_input() carries reports the other
 * way.
 */
#include "uhid_port.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "sim/sim_descriptor.h"

namespace corvane::simdev {
namespace {

constexpr uint16_t kBusUsb = 0x03;

// One write carries one whole event, so a short count is a failure too.
bool write_event(int fd, const uhid_event& event) {
  const ssize_t n = ::write(fd, &event, sizeof event);
  return n == static_cast<ssize_t>(sizeof event);
}

// The event's text fields are packed byte arrays, so they are passed as a
// pointer and a size.
void copy_text(__u8* field, size_t size, const std::string& text) {
  // Longer text is cut at size - 1 bytes, leaving the last byte as the zero that `event{}` put
  // there.
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

UhidPort::UhidPort(PortIdentity identity, int interface_number)
    : identity_(std::move(identity)), interface_number_(interface_number) {}

UhidPort::~UhidPort() { unplug(); }

std::string UhidPort::hid_phys() const {
  // The phys of a real USB HID interface: controller, port, interface.
  return "usb-0000:00:14.0-" + std::to_string(identity_.slot + 1) + "/input" + std::to_string(interface_number_);
}

bool UhidPort::plug() {
  if (fd_ >= 0) return true;
  fd_ = ::open("/dev/uhid", O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    error_ = std::string("open /dev/uhid: ") + std::strerror(errno);
    return false;
  }
  const auto descriptor = sim_report_descriptor();
  uhid_event event{};
  event.type = UHID_CREATE2;
  copy_text(event.u.create2.name, sizeof event.u.create2.name, identity_.name);
  copy_text(event.u.create2.phys, sizeof event.u.create2.phys, hid_phys());
  event.u.create2.rd_size = static_cast<__u16>(descriptor.size());
  event.u.create2.bus = kBusUsb;
  event.u.create2.vendor = identity_.vendor_id;
  event.u.create2.product = identity_.product_id;
  event.u.create2.version = identity_.version;
  std::memcpy(event.u.create2.rd_data, descriptor.data(), descriptor.size());
  if (!write_event(fd_, event)) {
    // The message is built before close(), which may change errno.
    error_ = std::string("UHID_CREATE2: ") + std::strerror(errno);
    ::close(fd_);
    // Without this reset the port would count as plugged, and the next plug() would return true
    // with no device.
    fd_ = -1;
    return false;
  }
  return true;
}

// Does nothing on an unplugged port, so the destructor can follow an explicit unplug.
void UhidPort::unplug() {
  if (fd_ < 0) return;
  // DESTROY removes the hid device before the write returns; closing the
  // descriptor would do the same.
  uhid_event event{};
  event.type = UHID_DESTROY;
  write_event(fd_, event);
  ::close(fd_);
  fd_ = -1;
}

short UhidPort::poll_events() const { return POLLIN; }

void UhidPort::service(short revents, std::vector<Report>& outputs) {
  if (fd_ < 0 || !(revents & POLLIN)) return;
  // Each read yields one event. The descriptor is non-blocking, so an empty queue ends the loop
  // instead of hanging it.
  for (;;) {
    uhid_event event{};
    const ssize_t n = ::read(fd_, &event, sizeof event);
    if (n <= 0) return;  // EAGAIN: drained
    switch (event.type) {
      case UHID_OUTPUT: {
        const auto size = std::min<size_t>(event.u.output.size, UHID_DATA_MAX);
        const uint8_t* data = event.u.output.data;
        outputs.emplace_back(data, data + size);
        break;
      }
      case UHID_GET_REPORT: {
        // The interface has no feature reports.
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        // The id ties the reply to its request. The requester in the kernel waits for it, so even
        // a refusal has to be sent.
        reply.u.get_report_reply.id = event.u.get_report.id;
        reply.u.get_report_reply.err = EIO;
        write_event(fd_, reply);
        break;
      }
      // Refused as well, so data sent by a set request does not reach `outputs`.
      case UHID_SET_REPORT: {
        uhid_event reply{};
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = event.u.set_report.id;
        reply.u.set_report_reply.err = EIO;
        write_event(fd_, reply);
        break;
      }
      default:
        break;  // START, STOP, OPEN, CLOSE: nothing to do
    }
  }
}

bool UhidPort::send_input(std::span<const uint8_t> report) {
  // The upper limit keeps the copy below within the event's data array.
  if (fd_ < 0 || report.empty() || report.size() > UHID_DATA_MAX) return false;
  uhid_event event{};
  event.type = UHID_INPUT2;
  event.u.input2.size = static_cast<__u16>(report.size());
  std::memcpy(event.u.input2.data, report.data(), report.size());
  return write_event(fd_, event);
}

}  // namespace corvane::simdev
