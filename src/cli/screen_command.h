// corvane-ctl screen: the keyboard screen's frames from a terminal.
//
//   corvane-ctl screen import FILE [--frames N] [--replace]
//   corvane-ctl screen list
//   corvane-ctl screen export DIR
//   corvane-ctl screen upload [--frame N | --all]
//
// import, list and export work on the stored frames ("ScreenFrame.json" and
// the frame bitmaps); upload sends them to the attached keyboard (or the
// demo keyboard) with a progress line. Ctrl-C stops an upload cleanly after
// the chunk on its way.
#pragma once

#include <atomic>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/cli_context.h"

namespace CLI {
class App;
}

namespace corvane {
class CTarnKeyboardDevice;
}

namespace corvane::cli {

struct ScreenCommandArgs {
  std::string action;  // import, list, export, upload
  std::string path;    // FILE or DIR
  std::optional<int> frames;
  bool replace = false;
  std::optional<int> frame;
  bool all = false;
};

// Registers "screen"; the returned command tells whether it was given.
CLI::App* add_screen_command(CLI::App& app, ScreenCommandArgs& args);

int run_screen_command(Context& ctx, const ScreenCommandArgs& args);
// The upload on a given keyboard; `stop` is polled between chunks.
int run_screen_upload_on(CTarnKeyboardDevice& keyboard, const ScreenCommandArgs& args, std::ostream& out,
                         std::ostream& err, const std::atomic<bool>& stop);

}  // namespace corvane::cli
