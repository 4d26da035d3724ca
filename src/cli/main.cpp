// corvane-ctl: the command-line companion of Corvane.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/cli_context.h"
#include "cli/devices_command.h"
#include "cli/headset_command.h"
#include "cli/hid_list_command.h"
#include "cli/info_command.h"
#include "cli/keyboard_command.h"
#include "cli/macro_command.h"
#include "cli/screen_command.h"
#include "cli/mouse_command.h"
#include "cli/lighting_command.h"
#include "cli/lighting_same_mode_command.h"
#include "cli/music_command.h"
#include "cli/profile_command.h"
#include "platform/log.h"

// Declares the commands on one CLI11 parser, parses once, then hands over to the run function of
// the parsed command and returns its exit code. CLI11 keeps references to the flags and args
// structs and fills them during the parse, so they are locals that live until main ends.
int main(int argc, char** argv) {
  using namespace corvane;
  CLI::App app{"corvane-ctl: list, read and configure Corvane devices"};
  // Exactly one top-level command must be given, so the order of the tests after the parse never
  // has to decide between two of them.
  app.require_subcommand(1);
  app.set_version_flag("--version", "corvane-ctl " CORVANE_VERSION);
  bool demo = false;
  bool trace = false;
  bool realistic = false;
  app.add_flag("--demo", demo, "use the simulated devices instead of the attached ones");
  app.add_flag("--realistic", realistic, "with --demo, the simulated devices take as long as real ones");
  app.add_flag("--trace", trace, "print every frame sent and received");

  auto* hid_list = app.add_subcommand("hid-list", "list the HID interfaces and mark the supported ones");
  // The default and the words IsMember lets through must all be known to parse_kind, because its
  // result is dereferenced below without a test.
  std::string device = "keyboard";
  auto* info = app.add_subcommand("info", "read a device's information block");
  info->add_option("--device", device, "keyboard, mouse or pad")
      ->check(CLI::IsMember({"keyboard", "mouse", "pad"}))
      ->capture_default_str();

  auto* list = app.add_subcommand("list", "list the attached devices");
  auto* watch = app.add_subcommand("watch", "show device events as they happen, until interrupted");

  cli::ProfileCommandArgs profile_args;
  auto* profile = cli::add_profile_command(app, profile_args);

  cli::KeyboardCommandArgs keyboard_args;
  const cli::KeyboardCommands keyboard = cli::add_keyboard_commands(app, keyboard_args);
  cli::ScreenCommandArgs screen_args;
  CLI::App* screen = cli::add_screen_command(app, screen_args);

  cli::MacroCommandArgs macro_args;
  auto* macro = cli::add_macro_command(app, macro_args);

  cli::MouseCommandArgs mouse_args;
  const cli::MouseCommands mouse = cli::add_mouse_commands(app, mouse_args);

  cli::LightingRenderArgs lighting_args;
  auto* lighting_render = cli::add_lighting_command(app, lighting_args);
  cli::LightingDeviceArgs lighting_device_args;
  // These commands hang under "lighting", looked up by name. get_subcommand throws when the name
  // is not registered yet, so this call has to stay after the one that adds it.
  const cli::LightingDeviceCommands lighting_device =
      cli::add_lighting_device_commands(*app.get_subcommand("lighting"), lighting_device_args);
  cli::LightingSameModeArgs same_mode_args;
  auto* lighting_same_mode = cli::add_lighting_same_mode_command(app, same_mode_args);

  cli::HeadsetCommandArgs headset_args;
  const cli::HeadsetCommands headset = cli::add_headset_commands(app, headset_args);

  cli::MusicWatchArgs music_args;
  auto* music_watch = cli::add_music_command(app, music_args);

  // On a parse error, and for --help and --version, this macro returns from main with CLI11's exit
  // code, so no context is made and no command runs.
  CLI11_PARSE(app, argc, argv);

  // Set before the context is made, so lines logged while making it are printed too. They go to
  // standard output, among the command's own lines.
  if (trace) log::set_debug_sink([](std::string_view line) { std::cout << line << '\n'; });
  cli::Context ctx = cli::make_context(demo, std::cout, std::cerr, realistic);
  if (lighting_render->parsed()) return cli::run_lighting_render(lighting_args, std::cout, std::cerr);
  if (lighting_device.parsed()) return cli::run_lighting_device_command(ctx, lighting_device, lighting_device_args);
  if (lighting_same_mode->parsed()) return cli::run_lighting_same_mode(ctx, same_mode_args);
  if (music_watch->parsed()) return cli::run_music_watch(music_args, std::cout, std::cerr);
  if (hid_list->parsed()) return cli::run_hid_list(ctx);
  if (info->parsed()) return cli::run_info(ctx, *cli::parse_kind(device));
  if (list->parsed()) return cli::run_list(ctx);
  if (watch->parsed()) return cli::run_watch(ctx);
  if (headset.parsed()) return cli::run_headset_command(ctx, headset, headset_args);
  if (keyboard.parsed()) return cli::run_keyboard_command(ctx, keyboard, keyboard_args);
  if (macro->parsed()) return cli::run_macro_command(ctx, macro_args);
  if (screen->parsed()) return cli::run_screen_command(ctx, screen_args);
  if (mouse.parsed()) return cli::run_mouse_command(ctx, mouse, mouse_args);
  if (profile->parsed()) {
    // Selections and resets (and the selection after a delete) also reach an
    // attached device, or the simulated one.
    const std::string& action = profile_args.action;
    // "select", for instance, fails the first comparison and goes on to the device path; an action
    // other than these three runs without with_attached_device.
    if (action != "select" && action != "reset" && action != "delete")
      return cli::run_profile_command(profile_args, std::cout, std::cerr);
    return cli::with_attached_device(ctx, profile_args.kind, [&](CTarnUSBDevice* device) {
      return cli::run_profile_command(profile_args, std::cout, std::cerr, device);
    });
  }
  // A command registered above but given no branch would end here, silently and with success.
  return 0;
}
