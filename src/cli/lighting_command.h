// corvane-ctl lighting render: what a lighting mode looks like, step by step,
// without a device.
//
//   corvane-ctl lighting render --device keyboard|mouse|pad --mode N
//       [--speed S --brightness B --colour RRGGBB --multicolour --direction 0|1]
//       --steps K (--png FILE | --print)
#pragma once

#include <iosfwd>
#include <string>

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

}  // namespace corvane::cli
