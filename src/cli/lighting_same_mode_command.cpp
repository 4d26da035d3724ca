/*
 * Copies the lighting of one attached device to all attached devices within a single run. It
 * builds its own DeviceManager, makes one discovery pass, gathers the devices that are connected
 * and reachable, and hands them with the source to CopyLightingToAll. Each device has its state
 * read and its job runner cleared before the copy, because the outcome is read right after that
 * call.
 */
#include "cli/lighting_same_mode_command.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "device/device_manager.h"
#include "device/result_codes.h"
#include "kinds/device_factory.h"
#include "lighting/lit_device.h"
#include "lighting/same_mode_copy.h"
#include "platform/thread_loop.h"
#include "profile/profile_kind.h"

namespace corvane::cli {

// Run this after add_lighting_command when both are used: that function adds "lighting" itself,
// and CLI11 refuses a second subcommand of the same name.
CLI::App* add_lighting_same_mode_command(CLI::App& app, LightingSameModeArgs& args) {
  CLI::App* lighting = nullptr;
  // get_subcommand throws when the name is unknown, so the exception is the ordinary path for an
  // app without "lighting".
  try {
    lighting = app.get_subcommand("lighting");
  } catch (const CLI::OptionNotFound&) {
    lighting = app.add_subcommand("lighting", "lighting of the devices");
    lighting->require_subcommand(1);
  }
  auto* same = lighting->add_subcommand("same-mode", "copy one device's lighting to every attached device");
  same->add_option("--device", args.device, "the device whose lighting is copied: keyboard, mouse or pad")
      ->check(CLI::IsMember({"keyboard", "mouse", "pad"}))
      ->capture_default_str();
  return same;
}

int run_lighting_same_mode(Context& ctx, const LightingSameModeArgs& args) {
  const std::optional<ProfileKind> kind = KindFromCliName(args.device);
  if (!kind) {
    ctx.err << "corvane-ctl: --device is keyboard, mouse or pad\n";
    return kExitFailed;
  }
  // `loop` and `quiet` are declared before the manager, which uses them by reference, so they are
  // destroyed after it.
  ThreadLoop loop;
  DeviceEvents quiet;
  DeviceManager manager(*ctx.backend, loop, [&](size_t row) { return make_device(row, ctx.backend.get(), loop, quiet); },
                        quiet);
  manager.start(/*run_grab_thread=*/false);
  manager.discovery().run_pass();
  std::vector<CTarnUSBDevice*> attached;
  LitDevice* source = nullptr;
  for (const auto& entry : manager.entries()) {
    CTarnUSBDevice& device = *entry->device;
    if (!device.command_link().connected()) continue;
    // A wireless device that does not answer is left out, as the window's first read leaves it.
    if (device.command_link().on_receiver() && !device.IsReachable()) continue;
    device.ReadState();
    // A one-shot command waits for its writes: at once, not on the worker.
    device.set_job_runner({});
    attached.push_back(&device);
    // The first device of the kind becomes the source. Further ones of that kind remain in
    // `attached` and are targets like the others.
    if (device.profile_kind() == *kind && source == nullptr) source = dynamic_cast<LitDevice*>(&device);
  }
  if (source == nullptr) {
    ctx.err << "corvane-ctl: no " << args.device << " is attached\n";
    return kExitNoDevice;
  }
  // Held as int so that the error message prints a number and not a character.
  const int mode = source->GetLightParams().mode;
  lighting::SameModeOutcome out;
  // The callback fills `out`, which is read as soon as the call returns; that relies on the writes
  // running at once, as arranged above.
  if (!lighting::CopyLightingToAll(*source, attached, {}, [&out](const lighting::SameModeOutcome& o) { out = o; })) {
    ctx.err << "corvane-ctl: the " << args.device << "'s lighting mode " << mode
            << " has no same-mode form (static, breathing, blink, colour cycle or off); nothing changed\n";
    return kExitFailed;
  }
  for (const auto& [device, written] : out.writes) {
    auto* lit = dynamic_cast<LitDevice*>(device);
    ctx.out << KindInfo(device->profile_kind()).cli_name << ": mode " << static_cast<int>(lit->GetLightParams().mode);
    if (written != result::kSuccess) ctx.out << " (saved; the device did not take it: result " << written << ")";
    ctx.out << '\n';
  }
  // The overall result sets the exit code: no reply gives kExitNoAnswer, other failures
  // kExitFailed.
  if (out.result == result::kSuccess) return kExitOk;
  ctx.err << "corvane-ctl: a device did not take the lighting (result " << out.result
          << "); every profile holds it, write it again to retry\n";
  return out.result == result::kNoReply ? kExitNoAnswer : kExitFailed;
}

}  // namespace corvane::cli
