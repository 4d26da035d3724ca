/*
 * Prepares what the commands run on: a backend, either real or simulated, and the way from a
 * device word to one interface that takes commands. The search asks the backend for all present
 * interfaces and matches them against the table of supported ones.
 */
#include "cli/cli_context.h"

#include <vector>

#include "device/linux/hidraw_backend.h"
#include "headset/system_headset.h"
#include "sim/sim_backend.h"
#include "sim/sim_devices.h"
#include "sim/sim_headset_setup.h"

namespace corvane::cli {

Context make_context(bool demo, std::ostream& out, std::ostream& err, bool realistic) {
  if (!demo) {
    use_system_headset();
    return Context{std::make_unique<HidrawBackend>(), out, err};
  }
  auto sim = std::make_unique<SimBackend>();
  sim->set_traffic_limit(0);  // a long demo run keeps no traffic record
  if (realistic) sim->set_timing_all(kRealisticTiming);
  sim->plug(sim_keyboard_spec(), SimLinkKind::cable);
  sim->plug(sim_mouse_spec(), SimLinkKind::receiver);
  sim->plug(sim_mouse_pad_spec(), SimLinkKind::cable);
  plug_sim_headset(*sim);
  // The plain pointer is taken before the move empties sim. The Context owns the simulator through
  // backend, so this pointer is valid only as long as that backend lives.
  SimBackend* raw = sim.get();
  return Context{std::move(sim), out, err, raw};
}

std::optional<DeviceKindArg> parse_kind(const std::string& word) {
  if (word == "keyboard") return DeviceKindArg::keyboard;
  if (word == "mouse") return DeviceKindArg::mouse;
  if (word == "pad") return DeviceKindArg::pad;
  return std::nullopt;
}

// These words are for messages and do not all go back through parse_kind(): pad is printed as
// "mouse pad" but read as "pad".
const char* kind_word(DeviceKindArg kind) {
  switch (kind) {
    case DeviceKindArg::keyboard:
      return "keyboard";
    case DeviceKindArg::mouse:
      return "mouse";
    case DeviceKindArg::pad:
      return "mouse pad";
  }
  return "device";
}

std::optional<FoundInterface> find_command_interface(HidBackend& backend, DeviceKindArg kind) {
  // Cable types first, so a device on both paths is driven on its cable.
  std::vector<DeviceType> types;
  switch (kind) {
    case DeviceKindArg::keyboard:
      types = {DeviceType::keyboard, DeviceType::keyboard_receiver};
      break;
    case DeviceKindArg::mouse:
      types = {DeviceType::mouse, DeviceType::mouse_receiver};
      break;
    case DeviceKindArg::pad:
      types = {DeviceType::mouse_pad};
      break;
  }
  std::vector<HidDeviceInfo> present;
  if (!backend.enumerate(present)) return std::nullopt;
  // The types form the outer loop, so their order decides and not the order of enumeration: a
  // mouse listed first on its receiver still loses to its cable interface. A failed enumeration
  // and a search without a match both return nullopt.
  for (DeviceType type : types) {
    for (const HidDeviceInfo& info : present) {
      const auto row = find_supported_row(info.vendor_id, info.product_id, static_cast<uint16_t>(info.interface_number),
                                          static_cast<uint16_t>(info.collection));
      if (row && kSupportedInterfaces[*row].type == type && kSupportedInterfaces[*row].role == kCommandRole)
        return FoundInterface{*row, info};
    }
  }
  return std::nullopt;
}

}  // namespace corvane::cli
