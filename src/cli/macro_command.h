// corvane-ctl macro: the keyboard's or the mouse's macros on the command line.
//
//   corvane-ctl macro [--device keyboard|mouse]
//       list | show NAME | new | rename NAME NEW | delete NAME [--force]
//   corvane-ctl macro import FILE | export NAME FILE | upload
//   corvane-ctl macro add-event NAME down|up|click KEY|mouse-BUTTON [DELAY]
//   corvane-ctl macro add-event NAME move left|right|up|down DISTANCE [DELAY]
//
// The macros live in the device's folder; delete and upload also reach the
// attached device (or the demo one), as the macro editor does.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace CLI {
class App;
}

namespace corvane::cli {

struct MacroCommandArgs {
  std::string device = "keyboard";  // keyboard or mouse
  std::string action;
  std::vector<std::string> words;
  bool force = false;  // delete a macro that keys of the active profile use
};

// Registers "macro" on `app`.
CLI::App* add_macro_command(CLI::App& app, MacroCommandArgs& args);

int run_macro_command(Context& ctx, const MacroCommandArgs& args);

}  // namespace corvane::cli
