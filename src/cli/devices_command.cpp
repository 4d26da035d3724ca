/*
 * Lists the attached devices, runs a function on one of them, or logs device events until a
 * signal, each time through a DeviceManager built for that call. The list and the single-device
 * call start the manager without its grab thread and run one discovery pass themselves. The log
 * runs a ThreadLoop instead, with WatchPrinter receiving events and views, and a DemoScript
 * driving the simulator when there is one. The loop and the event receiver are declared before the
 * manager because its device factory holds references to them.
 */
#include "cli/devices_command.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <pthread.h>
#include <thread>

#include "cli/demo_script.h"
#include "device/device_manager.h"
#include "kinds/device_factory.h"
#include "platform/thread_loop.h"
#include "profile/profile_kind.h"

namespace corvane::cli {
namespace {

// The labels follow the order of the kind rows, so a reordered row needs its label moved too; rows
// from 4 on get the neutral word.
const char* kind_label(size_t kind_row) {
  static constexpr const char* kLabels[] = {"mouse", "keyboard", "mouse pad", "headset"};
  return kind_row < 4 ? kLabels[kind_row] : "device";
}

// Keeps the low 16 bits, so the text is six characters and fits the buffer: 0x12345 gives
// "0x2345".
std::string hex4(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%04x", v & 0xFFFFu);
  return s;
}

// Builds text such as "mouse receiver (command interface)". `slot` indexes the table unchecked, so
// it must be a valid row.
std::string slot_label(size_t slot) {
  const auto& row = kSupportedInterfaces[slot];
  const auto kind = find_kind_row(slot);
  std::string label = kind ? kind_label(*kind) : "device";
  label += is_receiver_type(row.type) ? " receiver" : " cable";
  label += row.role == kCommandRole ? " (command interface)" : " (sync interface)";
  return label;
}

// Prints what the device handling reports, with the time since the start.
class WatchPrinter final : public DeviceEvents, public DeviceView {
 public:
  WatchPrinter(std::ostream& out, MainLoop& loop) : out_(out), loop_(loop) {}

  void on_interface_added(size_t slot) override { line("added: " + slot_label(slot)); }
  void on_interface_lost(size_t slot) override { line("lost: " + slot_label(slot)); }
  void on_reachable(size_t kind_row, bool reachable) override {
    line(std::string(kind_label(kind_row)) + (reachable ? " is reachable" : " is not reachable"));
  }
  void on_power_status(int battery) override { line("power status byte: " + std::to_string(battery)); }
  void on_onboard_profile(size_t kind_row, int profile) override {
    line(std::string(kind_label(kind_row)) + " uses on-board profile " + std::to_string(profile));
  }
  void on_firmware_outdated(uint16_t pid, uint16_t version) override {
    line("firmware of product " + hex4(pid) + " is old: " + hex4(version));
  }
  void on_product_message() override { line("first discovery pass done"); }
  void on_connection_switched(size_t kind_row, bool on_receiver) override {
    line(std::string(kind_label(kind_row)) + " switched to its " + (on_receiver ? "receiver" : "cable"));
  }
  void refresh_page(CTarnUSBDevice& device) override {
    line(std::string(kind_label(device.kind_row())) + " state: on-board profile " +
         std::to_string(device.current_profile_index()));
  }
  void show_power_status(CTarnUSBDevice& device, const std::array<uint8_t, 6>& status) override {
    line(std::string(kind_label(device.kind_row())) + " power: " + std::to_string(status[0]) + " %" +
         (status[3] ? " (receiver)" : " (cable)"));
  }
  // Not an override: run_watch connects it to each device's key reaction sink. Action 1 is a
  // press, and every other value prints as a release.
  void key_reaction(size_t kind_row, int position, int action) {
    line(std::string(kind_label(kind_row)) + (action == 1 ? " key pressed at position " : " key released at position ") +
         std::to_string(position));
  }

 private:
  void line(const std::string& text) {
    char stamp[24];
    // A loop time of 1234 prints as 1.234, right-aligned in eight characters so the lines stay in
    // columns.
    std::snprintf(stamp, sizeof stamp, "%8.3f  ", static_cast<double>(loop_.now().count()) / 1000.0);
    out_ << stamp << text << std::endl;
  }
  std::ostream& out_;
  MainLoop& loop_;
};

}  // namespace

int run_list(Context& ctx) {
  ThreadLoop loop;
  DeviceEvents quiet;
  DeviceManager manager(*ctx.backend, loop, [&](size_t kind) { return make_device(kind, ctx.backend.get(), loop, quiet); },
                        quiet);
  manager.start(/*run_grab_thread=*/false);
  if (!manager.discovery().run_pass()) {
    ctx.err << "corvane-ctl: the HID interfaces could not be listed\n";
    return kExitFailed;
  }
  int shown = 0;
  for (const auto& entry : manager.entries()) {
    DeviceLink& link = entry->device->command_link();
    if (!link.connected()) continue;
    ++shown;
    const bool receiver = link.on_receiver();
    // A cable counts as reachable without asking; only a device on its receiver is queried, since
    // the receiver can be connected while the device itself is silent.
    const bool reachable = !receiver || query_wireless(link);
    ctx.out << kind_label(entry->kind_row) << "  " << (receiver ? "receiver" : "cable   ") << "  firmware "
            << hex4(link.active().version()) << "  " << (reachable ? "reachable" : "not reachable") << '\n';
  }
  if (shown == 0) {
    // Nothing connected can also mean that opening was refused, so the interfaces are listed again
    // and one supported but inaccessible entry is enough to choose the permission message.
    bool blocked = false;
    std::vector<HidDeviceInfo> all;
    ctx.backend->enumerate(all);
    for (const auto& info : all)
      blocked |= !info.accessible && find_supported_row(info.vendor_id, info.product_id,
                                                        static_cast<uint16_t>(info.interface_number),
                                                        static_cast<uint16_t>(info.collection));
    if (blocked) {
      ctx.err << "corvane-ctl: a supported device is connected, but this user may not open it; install the udev "
                 "rule (see README: Device access)\n";
      return kExitNoPermission;
    }
    ctx.err << "corvane-ctl: no supported device is connected\n";
    return kExitNoDevice;
  }
  return kExitOk;
}

int with_attached_device(Context& ctx, const std::string& cli_kind,
                         const std::function<int(CTarnUSBDevice* device)>& fn) {
  const auto kind = KindFromCliName(cli_kind);
  // A word that names no kind ends up like a missing device: `fn` still runs, with nullptr.
  if (!kind) return fn(nullptr);
  ThreadLoop loop;
  DeviceEvents quiet;
  DeviceManager manager(*ctx.backend, loop, [&](size_t row) { return make_device(row, ctx.backend.get(), loop, quiet); },
                        quiet);
  manager.start(/*run_grab_thread=*/false);
  manager.discovery().run_pass();
  for (const auto& entry : manager.entries()) {
    CTarnUSBDevice& device = *entry->device;
    // Other kinds and unconnected entries are passed over, but a matching device silent behind its
    // receiver ends the search, and `fn` gets nullptr.
    if (device.profile_kind() != *kind || !device.command_link().connected()) continue;
    // What the first-read timer does when the device comes.
    if (device.command_link().on_receiver() && !device.IsReachable()) break;
    device.ReadState();
    // The device belongs to the local manager, so the pointer is good only during this call; `fn`
    // must not keep it.
    return fn(&device);
  }
  return fn(nullptr);
}

int run_watch(Context& ctx) {
  // Signals are taken by one thread with sigwait; every other thread blocks them.
  sigset_t stop_signals;
  // This has to come before the first thread is created, because a new thread inherits the signal
  // mask of its creator.
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  ThreadLoop loop;
  WatchPrinter printer(ctx.out, loop);
  DeviceManager manager(
      *ctx.backend, loop,
      [&](size_t kind) {
        // `kind` is captured by value below because the sink outlives this call of the factory;
        // `printer` can be a reference because it outlives the manager.
        auto device = make_device(kind, ctx.backend.get(), loop, printer);
        if (device) {
          device->set_view(&printer);
          device->set_key_reaction_sink([&printer, kind](int position, int action) {
            printer.key_reaction(kind, position, action);
          });
        }
        return device;
      },
      printer);
  manager.start();
  std::optional<DemoScript> demo;
  if (ctx.sim) demo.emplace(*ctx.sim, ctx.out);

  // The waiter inherits the blocked mask, so a SIGTERM sent to it is taken by sigwait and does not
  // end the process.
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    loop.quit();
  });
  loop.run();
  // The script is stopped and joined first, so no simulated plug or key event arrives while the
  // manager shuts down.
  demo.reset();
  const bool in_time = manager.shutdown();
  // Wake the waiter if the loop ended for another reason.
  pthread_kill(waiter.native_handle(), SIGTERM);
  // The waiter holds references to `loop` and `stop_signals`, so it must have ended before this
  // function's locals go.
  waiter.join();
  return in_time ? kExitOk : kExitFailed;
}

}  // namespace corvane::cli
