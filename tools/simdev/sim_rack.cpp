/*
 * Turns text commands into actions on a fixed table of devices and connections, and carries the
 * host's output reports to the firmware and its answers back. Connections refer to their device by
 * index, so the cable and the receiver of one device share its firmware and awake state. Reports
 * travel from service() through the port to answer(). Plug and unplug commands block until the
 * node has come or gone, but keep the ports served through pump() meanwhile.
 */
#include "sim_rack.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <sstream>

#include "hidg_port.h"
#include "hidraw_lookup.h"
#include "uhid_port.h"

namespace corvane::simdev {
namespace {

using Clock = std::chrono::steady_clock;

// How long the kernel may take to add or remove a node; a gadget goes through
// the guest's whole USB enumeration under an emulated CPU.
constexpr auto kNodeWait = std::chrono::seconds(20);
constexpr uint8_t kCommandReportId = 0x04;
constexpr uint8_t kSyncReportId = 0x03;
// Given to UhidPort alone, where it ends the phys string as "/input1".
constexpr int kInterfaceNumber = 1;

const char* link_word(SimLinkKind link) { return link == SimLinkKind::cable ? "cable" : "receiver"; }

// Takes decimal or 0x-prefixed hex with nothing after it: "0x1F" gives 31, while "12a", "-1", a
// bare "0x" and a value too large for unsigned give nullopt.
std::optional<unsigned> parse_number(std::string_view word) {
  int base = 10;
  if (word.starts_with("0x") || word.starts_with("0X")) {
    word.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (word.empty() || error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The words are views into `line` and last only as long as its characters do. A run of blanks
// separates once, and a blank line gives an empty list.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    const size_t end = line.find_first_of(" \t\r\n", start);
    words.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    at = end == std::string_view::npos ? line.size() : end;
  }
  return words;
}

std::unique_ptr<DevicePort> make_port(Transport transport, PortIdentity identity) {
  if (transport == Transport::usb_gadget) return std::make_unique<HidgPort>(std::move(identity));
  return std::make_unique<UhidPort>(std::move(identity), kInterfaceNumber);
}

}  // namespace

SimRack::SimRack(Transport transport) {
  const std::pair<const char*, SimDeviceSpec> specs[] = {
      {"keyboard", sim_keyboard_spec()},
      {"mouse", sim_mouse_spec()},
      {"pad", sim_mouse_pad_spec()},
  };
  int slot = 0;
  for (const auto& [word, spec] : specs) {
    const size_t index = devices_.size();
    devices_.push_back(Device{word, SimFirmware(spec)});
    const struct {
      SimLinkKind link;
      uint16_t product_id;
      uint16_t version;
    } links[] = {{SimLinkKind::cable, spec.cable_product_id, spec.cable_version},
                 {SimLinkKind::receiver, spec.receiver_product_id, spec.receiver_version}};
    for (const auto& l : links) {
      if (l.product_id == 0) continue;  // no such connection
      // The slot advances only for connections that exist. UhidPort builds its phys from it, which
      // is what lets find_hidraw_node tell the connections apart.
      PortIdentity identity{"corvane-simdev " + std::string(word) + " " + link_word(l.link), spec.vendor_id,
                            l.product_id, l.version, slot++};
      connections_.push_back(Connection{index, l.link, make_port(transport, std::move(identity)), false, false, {}});
    }
  }
}

SimRack::Device* SimRack::find_device(std::string_view word) {
  for (Device& d : devices_)
    if (d.word == word) return &d;
  return nullptr;
}

SimRack::Connection* SimRack::find_connection(std::string_view device, std::string_view link) {
  for (Connection& c : connections_)
    if (devices_[c.device].word == device && link_word(c.link) == link) return &c;
  return nullptr;
}

std::string SimRack::node_of(const Connection& c) const {
  return c.port->plugged() ? find_hidraw_node(c.port->hid_phys()) : std::string();
}

// Plugging a port that is already plugged is no error: its node is looked up again and reported.
// After a timeout the port stays plugged, so a repeated command just resumes the wait.
std::string SimRack::plug(Connection& c) {
  if (!c.port->plugged() && !c.port->plug()) return "error " + c.port->error();
  const auto deadline = Clock::now() + kNodeWait;
  for (;;) {
    c.node = node_of(c);
    if (!c.node.empty()) return "ok " + c.node;
    if (Clock::now() > deadline) return "error no hidraw node appeared for " + c.port->hid_phys();
    // Waits at most 20 ms a round, serving requests that the kernel may send while it sets the
    // device up.
    pump(20);
  }
}

std::string SimRack::unplug(Connection& c) {
  if (!c.port->plugged()) return "error not plugged";
  c.port->unplug();
  c.vanish_armed = false;
  c.stalled = false;
  const auto deadline = Clock::now() + kNodeWait;
  // Waits on the node that plug() stored, since node_of() gives an empty string once the port is
  // unplugged. If no node was ever found, there is nothing to wait for.
  while (!c.node.empty() && hidraw_node_exists(c.node)) {
    if (Clock::now() > deadline) return "error " + c.node + " stayed";
    pump(20);
  }
  return "ok";
}

// Returns how many connections accepted the report. A sleeping device still counts on its plugged
// cable, but not on its receiver.
int SimRack::emit_sync(size_t device, uint16_t code) {
  // The code goes out low byte first: 0x0102 is sent as 03 02 01.
  const uint8_t report[] = {kSyncReportId, static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
  int reached = 0;
  for (Connection& c : connections_) {
    if (c.device != device || !c.port->plugged()) continue;
    if (c.link == SimLinkKind::receiver && !devices_[device].awake) continue;  // out of reach
    if (c.port->send_input(report)) ++reached;
  }
  return reached;
}

void SimRack::answer(Connection& c, const Report& output) {
  // Only command frames are answered; the keyboard collection's LED reports
  // and anything else the host sends are taken silently.
  if (output.empty() || output[0] != kCommandReportId) return;
  if (c.vanish_armed) {
    // Disarmed first, so one frame uses the flag up and the connection answers normally after the
    // next plug. Unlike unplug(), this does not wait for the node to go.
    c.vanish_armed = false;
    c.port->unplug();
    return;
  }
  Device& d = devices_[c.device];
  // Only the receiver path looks at the awake flag; over the cable the firmware is asked even
  // while the device sleeps.
  const SimReport reply =
      c.link == SimLinkKind::receiver ? sim_receiver_answer(d.firmware, d.awake, output) : d.firmware.answer(output);
  c.port->send_input(reply);
}

void SimRack::add_poll_fds(std::vector<pollfd>& fds) const {
  for (const Connection& c : connections_) {
    // Ports without a descriptor are left out, so positions in the list do not match connections_
    // and service() has to find the owner by descriptor.
    if (c.port->poll_fd() < 0) continue;
    // A stalled device reads nothing, so the host's writes back up in the kernel.
    const short events = c.stalled ? static_cast<short>(c.port->poll_events() & ~POLLIN) : c.port->poll_events();
    fds.push_back(pollfd{c.port->poll_fd(), events, 0});
  }
}

// A descriptor that no connection holds now is ignored, as when its port was unplugged after the
// list was built.
void SimRack::service(const pollfd& fd) {
  for (Connection& c : connections_) {
    if (c.port->poll_fd() != fd.fd) continue;
    std::vector<Report> outputs;
    c.port->service(fd.revents, outputs);
    for (const Report& output : outputs) answer(c, output);
    return;
  }
}

// The list is built anew on each call because serving a frame can unplug a port. A timeout and an
// interrupted poll both simply return; the waiting callers loop until their own deadline.
void SimRack::pump(int timeout_ms) {
  std::vector<pollfd> fds;
  add_poll_fds(fds);
  if (::poll(fds.data(), fds.size(), timeout_ms) <= 0) return;
  for (const pollfd& fd : fds)
    if (fd.revents) service(fd);
}

std::string SimRack::run(std::string_view line) {
  const auto words = split(line);
  if (words.empty()) return "error empty command";
  const std::string_view verb = words[0];

  if (verb == "list" && words.size() == 1) {
    std::ostringstream reply;
    reply << "ok";
    for (const Connection& c : connections_)
      if (c.port->plugged()) reply << ' ' << devices_[c.device].word << '-' << link_word(c.link) << '=' << node_of(c);
    return reply.str();
  }
  if ((verb == "plug" || verb == "unplug" || verb == "vanish" || verb == "stall" || verb == "resume") &&
      words.size() == 3) {
    Connection* c = find_connection(words[1], words[2]);
    if (!c) return "error no connection " + std::string(words[1]) + " " + std::string(words[2]);
    if (verb == "plug") return plug(*c);
    if (verb == "unplug") return unplug(*c);
    if (verb == "stall" || verb == "resume") {
      // Also accepted while unplugged: the flag then holds for the next plug, until "resume" or a
      // successful unplug clears it.
      c->stalled = verb == "stall";
      return "ok";
    }
    if (!c->port->plugged()) return "error not plugged";
    c->vanish_armed = true;
    return "ok";
  }
  // Everything below names a device in its second word. The device is looked up before the verb is
  // judged, so an unknown verb with an unknown device reports the device.
  if (words.size() < 2) return "error unknown command: " + std::string(line);
  Device* d = find_device(words[1]);
  if (!d) return "error no device " + std::string(words[1]);
  // The pointer lies inside devices_, so the difference is the index that Connection::device
  // holds.
  const size_t index = static_cast<size_t>(d - devices_.data());
  if ((verb == "sleep" || verb == "wake") && words.size() == 2) {
    d->awake = verb == "wake";
    return "ok";
  }
  if (verb == "frames" && words.size() == 2) return "ok " + std::to_string(d->firmware.frames_answered());
  if (verb == "sync" && words.size() == 3) {
    const auto code = parse_number(words[2]);
    // Checked before the cast, which would turn 0x10000 into 0.
    if (!code || *code > 0xFFFF) return "error bad code " + std::string(words[2]);
    return "ok " + std::to_string(emit_sync(index, static_cast<uint16_t>(*code)));
  }
  if (verb == "profile" && words.size() == 3) {
    const auto profile = parse_number(words[2]);
    // The index is or-ed into the sync code, so a value above 0x0F would change bits beyond the
    // low four.
    if (!profile || *profile > 0x0F) return "error bad profile " + std::string(words[2]);
    d->firmware.set_current_profile(static_cast<uint8_t>(*profile));
    return "ok " + std::to_string(emit_sync(index, static_cast<uint16_t>(sim_sync::profile | *profile)));
  }
  return "error unknown command: " + std::string(line);
}

}  // namespace corvane::simdev
