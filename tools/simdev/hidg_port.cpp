/*
 * Builds a USB gadget in configfs, binds it to a dummy_hcd controller and exchanges HID reports
 * through the gadget's /dev/hidg node. plug() makes the directory tree, binds it and then opens
 * the node; unplug() closes, unbinds and removes. Input reports wait in pending_ until flush() can
 * write them, so the caller has to keep polling and calling service(). The slot number links the
 * gadget directory, the controller and hid_phys().
 */
#include "hidg_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "sim/sim_descriptor.h"

namespace corvane::simdev {
namespace {

constexpr const char* kGadgetRoot = "/sys/kernel/config/usb_gadget";
constexpr size_t kMaxPending = 64;

bool write_file(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing hands the bytes to the kernel now, so a value that configfs refuses shows in the
  // stream's state before it is returned.
  file.flush();
  return static_cast<bool>(file);
}

bool write_text(const std::string& path, const std::string& text) {
  return write_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string read_text(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Four digits with leading zeros: 0x1b becomes "0x001b". The mask keeps the text at six
// characters, which fits the buffer with its terminating zero.
std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", value & 0xFFFFu);
  return text;
}

}  // namespace

// The directory is built from identity_, as the parameter has been moved from by then. identity_
// must therefore be declared before gadget_dir_ in the class.
HidgPort::HidgPort(PortIdentity identity)
    : identity_(std::move(identity)),
      gadget_dir_(std::string(kGadgetRoot) + "/corvane" + std::to_string(identity_.slot)) {}

HidgPort::~HidgPort() { unplug(); }

std::string HidgPort::hid_phys() const {
  // usbhid's phys: the host controller's bus name, the port, the interface.
  return "usb-dummy_hcd." + std::to_string(identity_.slot) + "-1/input1";
}

// Uses errno as the failed call left it, so it has to run before any cleanup that makes system
// calls of its own.
bool HidgPort::fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
  return false;
}

bool HidgPort::make_gadget() {
  const std::string& g = gadget_dir_;
  // A directory that already exists counts as made, so a tree left by an earlier run is filled in
  // again.
  const auto mkdir = [](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; };
  const std::string strings = g + "/strings/0x409";
  const std::string config = g + "/configs/c.1";
  const std::string if0 = g + "/functions/SourceSink.if0";
  const std::string if1 = g + "/functions/hid.if1";
  const auto descriptor = sim_report_descriptor();
  // The chain stops at the first step that fails, and each directory is made before the files in
  // it are written. SourceSink takes interface 0 so that HID becomes interface 1, the "input1" in
  // hid_phys().
  const bool ok = mkdir(g) && write_text(g + "/idVendor", hex4(identity_.vendor_id)) &&
                  write_text(g + "/idProduct", hex4(identity_.product_id)) &&
                  write_text(g + "/bcdDevice", hex4(identity_.version)) && write_text(g + "/bcdUSB", "0x0200") &&
                  mkdir(strings) && write_text(strings + "/manufacturer", "corvane-simdev") &&
                  write_text(strings + "/product", identity_.name) &&
                  write_text(strings + "/serialnumber", "SIM" + std::to_string(identity_.slot)) && mkdir(config) &&
                  mkdir(config + "/strings/0x409") && write_text(config + "/strings/0x409/configuration", "HID") &&
                  mkdir(if0) && mkdir(if1) && write_text(if1 + "/protocol", "0") &&
                  write_text(if1 + "/subclass", "0") && write_text(if1 + "/report_length", "64") &&
                  write_file(if1 + "/report_desc", descriptor);
  if (!ok) return fail("configfs gadget " + g);
  // Interfaces are numbered in the order the functions join the configuration.
  if ((::symlink(if0.c_str(), (config + "/SourceSink.if0").c_str()) != 0 && errno != EEXIST) ||
      (::symlink(if1.c_str(), (config + "/hid.if1").c_str()) != 0 && errno != EEXIST)) {
    return fail("configfs link " + g);
  }
  return true;
}

void HidgPort::remove_gadget() {
  // configfs takes a gadget apart in the reverse order of its making.
  const std::string& g = gadget_dir_;
  // The links go first, because configfs does not remove a function or configuration that is still
  // linked. Results are ignored so that a half-made tree is cleared as well; the last, empty path
  // is the gadget directory itself.
  for (const char* path : {"/configs/c.1/hid.if1", "/configs/c.1/SourceSink.if0"}) ::unlink((g + path).c_str());
  for (const char* path : {"/configs/c.1/strings/0x409", "/configs/c.1", "/functions/hid.if1",
                           "/functions/SourceSink.if0", "/strings/0x409", ""}) {
    ::rmdir((g + path).c_str());
  }
}

bool HidgPort::plug() {
  if (bound_) return true;
  if (!make_gadget()) {
    remove_gadget();
    return false;
  }
  if (!write_text(gadget_dir_ + "/UDC", "dummy_udc." + std::to_string(identity_.slot))) {
    fail("bind " + gadget_dir_ + " to dummy_udc." + std::to_string(identity_.slot));
    remove_gadget();
    return false;
  }
  // Set before the node is opened, so that unplug() on a failed open also unbinds and removes the
  // gadget.
  bound_ = true;
  // The function's character device: "major:minor" of /dev/hidg<minor>.
  std::string dev = read_text(gadget_dir_ + "/functions/hid.if1/dev");
  while (!dev.empty() && (dev.back() == '\n' || dev.back() == ' ')) dev.pop_back();
  // "236:0" gives /dev/hidg0.
  const auto colon = dev.find(':');
  const std::string node = "/dev/hidg" + (colon == std::string::npos ? dev : dev.substr(colon + 1));
  fd_ = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    fail("open " + node);
    unplug();
    return false;
  }
  pending_.clear();
  return true;
}

void HidgPort::unplug() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.clear();
  if (!bound_) return;
  // An empty line written to UDC unbinds the gadget, which must happen before its tree can be
  // taken apart.
  write_text(gadget_dir_ + "/UDC", "\n");
  remove_gadget();
  bound_ = false;
}

// POLLOUT is asked for only while reports wait; otherwise a writable node would wake the poll loop
// again and again.
short HidgPort::poll_events() const { return static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)); }

void HidgPort::flush() {
  while (fd_ >= 0 && !pending_.empty()) {
    const Report& report = pending_.front();
    const ssize_t n = ::write(fd_, report.data(), report.size());
    if (n < 0 && errno == EAGAIN) return;  // the host has not fetched the last one yet
    pending_.pop_front();                   // sent, or lost with a host that went away
  }
}

void HidgPort::service(short revents, std::vector<Report>& outputs) {
  if (fd_ < 0) return;
  if (revents & POLLIN) {
    // The node is non-blocking, so this reads until nothing is left, and each read becomes one
    // report.
    for (;;) {
      uint8_t buffer[256];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      outputs.emplace_back(buffer, buffer + n);
    }
  }
  flush();
}

bool HidgPort::send_input(std::span<const uint8_t> report) {
  if (fd_ < 0 || report.empty()) return false;
  // When 64 reports are waiting, the oldest is dropped for the new one. True therefore means that
  // the report was queued, not that the host has received it.
  if (pending_.size() >= kMaxPending) pending_.pop_front();
  pending_.emplace_back(report.begin(), report.end());
  flush();
  return true;
}

}  // namespace corvane::simdev
