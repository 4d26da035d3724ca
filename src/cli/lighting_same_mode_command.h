// corvane-ctl lighting same-mode: the lighting of one attached device copied
// to every attached device, as the window's same-mode button does.
//
//   corvane-ctl lighting same-mode [--device keyboard|mouse|pad]
#pragma once

#include <string>

#include "cli/cli_context.h"

namespace CLI {
class App;
}

namespace corvane::cli {

struct LightingSameModeArgs {
  std::string device = "keyboard";  // the device whose lighting is copied
};

// Adds "same-mode" below the "lighting" command of `app` (made when missing).
CLI::App* add_lighting_same_mode_command(CLI::App& app, LightingSameModeArgs& args);

int run_lighting_same_mode(Context& ctx, const LightingSameModeArgs& args);

}  // namespace corvane::cli
