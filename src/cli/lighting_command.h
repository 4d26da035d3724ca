// corvane-ctl lighting: what a lighting mode looks like, step by step,
// without a device; and the lighting of an attached device, shown and set.
//
//   corvane-ctl lighting render --device keyboard|mouse|pad --mode N
//       [--speed S --brightness B --colour RRGGBB --multicolour --direction 0|1]
//       --steps K (--png FILE | --print)
//   corvane-ctl lighting show --device keyboard|mouse|pad
//   corvane-ctl lighting set --device keyboard|mouse|pad [--mode N|NAME]
//       [--brightness N] [--speed N] [--direction 0|1] [--colour RRGGBB] [--multicolour 0|1]
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/cli_context.h"

namespace CLI {
class App;
}

namespace corvane::cli {

struct LightingRenderArgs {
  std::string device = "keyboard";
  int mode = 1;
  int speed = 0;
  int brightness = 5;
  int direction = 1;
  std::string colour = "FFFFFF";
  bool multicolour = false;
  int steps = 8;
  std::string png;
  bool print = false;
};

// Registers "lighting render" on `app`; returns the render subcommand.
CLI::App* add_lighting_command(CLI::App& app, LightingRenderArgs& args);

int run_lighting_render(const LightingRenderArgs& args, std::ostream& out, std::ostream& err);

struct LightingDeviceArgs {
  std::string device = "keyboard";
  std::string mode;  // a position of the mode list, or a mode's name
  std::optional<int> brightness, speed, direction, multicolour;
  std::string colour;  // RRGGBB
};

struct LightingDeviceCommands {
  CLI::App* show = nullptr;
  CLI::App* set = nullptr;
  bool parsed() const;
};

// Registers "show" and "set" under the "lighting" command that
// add_lighting_command made.
LightingDeviceCommands add_lighting_device_commands(CLI::App& lighting, LightingDeviceArgs& args);
int run_lighting_device_command(Context& ctx, const LightingDeviceCommands& commands, const LightingDeviceArgs& args);

}  // namespace corvane::cli
