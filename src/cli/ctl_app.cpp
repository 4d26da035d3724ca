/*
 * Declares the whole command line, parses it, then builds one Context and passes it to the chosen
 * command's run function, whose result becomes the exit code. Each group of commands has an
 * argument struct here that its add function receives and its run function reads after parsing.
 * Help, version and parse errors return before a backend is made.
 */
#include "cli/ctl_app.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/devices_command.h"
#include "cli/headset_command.h"
#include "cli/hid_list_command.h"
#include "cli/info_command.h"
#include "cli/keyboard_command.h"
#include "cli/lighting_command.h"
#include "cli/lighting_same_mode_command.h"
#include "cli/macro_command.h"
#include "cli/mouse_command.h"
#include "cli/music_command.h"
#include "cli/profile_command.h"
#include "cli/screen_command.h"
#include "platform/log.h"
#include "sim/sim_backend.h"

namespace corvane::cli {

int run_ctl(std::vector<std::string> args, std::ostream& out, std::ostream& err, std::shared_ptr<SimClock> demo_clock) {
  CLI::App app{"corvane-ctl: list, read and configure Corvane devices"};
  // Exactly one top-level subcommand is required, so a call without one ends as a parse error.
  app.require_subcommand(1);
  app.set_version_flag("--version", "corvane-ctl " CORVANE_VERSION);
  bool demo = false;
  bool trace = false;
  bool realistic = false;
  app.add_flag("--demo", demo, "use the simulated devices instead of the attached ones");
  app.add_flag("--realistic", realistic, "with --demo, the simulated devices take as long as real ones");
  app.add_flag("--trace", trace, "print every frame sent and received");

  auto* hid_list = app.add_subcommand("hid-list", "list the HID interfaces and mark the supported ones");
  // Both the default and the target of --device; the option writes into this variable during
  // parsing, so it has to live until then.
  std::string device = "keyboard";
  auto* info = app.add_subcommand("info", "read a device's information block");
  info->add_option("--device", device, "keyboard, mouse or pad")
      ->check(CLI::IsMember({"keyboard", "mouse", "pad"}))
      ->capture_default_str();

  auto* list = app.add_subcommand("list", "list the attached devices");
  auto* watch = app.add_subcommand("watch", "show device events as they happen, until interrupted");

  // This struct and the ones below are locals of run_ctl, so what parsing stores in them is still
  // there when the run functions are called at the end.
  ProfileCommandArgs profile_args;
  auto* profile = add_profile_command(app, profile_args);

  KeyboardCommandArgs keyboard_args;
  const KeyboardCommands keyboard = add_keyboard_commands(app, keyboard_args);
  ScreenCommandArgs screen_args;
  CLI::App* screen = add_screen_command(app, screen_args);

  MacroCommandArgs macro_args;
  auto* macro = add_macro_command(app, macro_args);

  MouseCommandArgs mouse_args;
  const MouseCommands mouse = add_mouse_commands(app, mouse_args);

  LightingRenderArgs lighting_args;
  auto* lighting_render = add_lighting_command(app, lighting_args);
  LightingDeviceArgs lighting_device_args;
  // This has to come after add_lighting_command(): get_subcommand() throws if "lighting" has not
  // been added, and this call is outside the try block.
  const LightingDeviceCommands lighting_device =
      add_lighting_device_commands(*app.get_subcommand("lighting"), lighting_device_args);
  LightingSameModeArgs same_mode_args;
  auto* lighting_same_mode = add_lighting_same_mode_command(app, same_mode_args);

  HeadsetCommandArgs headset_args;
  const HeadsetCommands headset = add_headset_commands(app, headset_args);

  MusicWatchArgs music_args;
  auto* music_watch = add_music_command(app, music_args);

  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    // CLI11 reports help and version by exceptions as well, which is why they arrive in the catch
    // block; exit() prints the text and returns 0 for them.
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // Help and version are no errors; every other parse error is a usage error.
    return app.exit(e, out, err) == 0 ? kExitOk : kExitUsage;
  }

  // Set before the backend is created, so that debug lines from its setup are printed too. The
  // sink holds a reference to out, so out must outlive the sink's use.
  if (trace) log::set_debug_sink([&out](std::string_view line) { out << line << '\n'; });
  Context ctx = make_context(demo, out, err, realistic);
  // ctx.sim is null without --demo, and a clock passed in is then ignored.
  if (demo_clock && ctx.sim != nullptr) ctx.sim->set_clock(std::move(demo_clock));
  // Rendering takes no Context, and neither does the music watch; they work from their arguments
  // and the two streams alone.
  if (lighting_render->parsed()) return run_lighting_render(lighting_args, out, err);
  if (lighting_device.parsed()) return run_lighting_device_command(ctx, lighting_device, lighting_device_args);
  if (lighting_same_mode->parsed()) return run_lighting_same_mode(ctx, same_mode_args);
  if (music_watch->parsed()) return run_music_watch(music_args, out, err);
  if (hid_list->parsed()) return run_hid_list(ctx);
  // The optional has a value here: IsMember admits just the three words that parse_kind() knows,
  // and the default "keyboard" is one of them.
  if (info->parsed()) return run_info(ctx, *parse_kind(device));
  if (list->parsed()) return run_list(ctx);
  if (watch->parsed()) return run_watch(ctx);
  if (headset.parsed()) return run_headset_command(ctx, headset, headset_args);
  if (keyboard.parsed()) return run_keyboard_command(ctx, keyboard, keyboard_args);
  if (macro->parsed()) return run_macro_command(ctx, macro_args);
  if (screen->parsed()) return run_screen_command(ctx, screen_args);
  if (mouse.parsed()) return run_mouse_command(ctx, mouse, mouse_args);
  if (profile->parsed()) {
    // Selections and resets (and the selection after a delete) also reach an
    // attached device, or the simulated one.
    const std::string& action = profile_args.action;
    // Other profile actions run without a device argument, so no attached device is looked for on
    // their behalf.
    if (action != "select" && action != "reset" && action != "delete")
      return run_profile_command(profile_args, out, err);
    // The lambda captures by reference, and its result is passed on as the exit code; the device
    // pointer it receives goes straight to the profile command.
    return with_attached_device(ctx, profile_args.kind, [&](CTarnUSBDevice* device) {
      return run_profile_command(profile_args, out, err, device);
    });
  }
  // Reached only if the parsed subcommand matched none of the branches above.
  return kExitOk;
}

}  // namespace corvane::cli
