// corvane-ctl headset: the headset page on the command line.
//
//   corvane-ctl headset show
//   corvane-ctl headset eq PRESET          preset 1..12
//   corvane-ctl headset band N VALUE       band 1..10, value -12..12
//   corvane-ctl headset mic LEVEL          0..100 (larger values are 100)
//   corvane-ctl headset mute 0|1           the microphone
//   corvane-ctl headset monitor LEVEL      0..100
//
// They act on the attached headset (or with --demo the simulated one) and its
// selected profile; with no headset, on the selected profile alone.
#pragma once

#include <iosfwd>
#include <string>

#include "cli/cli_context.h"

namespace CLI {
class App;
}

namespace corvane {
class CTarnHS6533Device;
}

namespace corvane::cli {

struct HeadsetCommandArgs {
  int preset = 0;
  int band = 0;
  int value = 0;
  int level = 0;
  int muted = 0;
};

struct HeadsetCommands {
  CLI::App* headset = nullptr;
  CLI::App* show = nullptr;
  CLI::App* eq = nullptr;
  CLI::App* band = nullptr;
  CLI::App* mic = nullptr;
  CLI::App* mute = nullptr;
  CLI::App* monitor = nullptr;
  bool parsed() const;
};

HeadsetCommands add_headset_commands(CLI::App& app, HeadsetCommandArgs& args);
int run_headset_command(Context& ctx, const HeadsetCommands& commands, const HeadsetCommandArgs& args);
// The same on a given headset object (attached or not).
int run_headset_command_on(CTarnHS6533Device& headset, const HeadsetCommands& commands, const HeadsetCommandArgs& args,
                           std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
