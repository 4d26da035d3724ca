// corvane-ctl mouse and pad: the mouse's DPI stages and report rate, the
// pad's status, on the command line.
//
//   corvane-ctl mouse show
//   corvane-ctl mouse dpi STAGE VALUE [--colour RRGGBB]   (STAGE 1..5, VALUE in DPI)
//   corvane-ctl mouse stage N                            (the active stage, 1..5)
//   corvane-ctl mouse rate HZ                            (125, 250, 500, 1000, 2000)
//   corvane-ctl pad status
//   corvane-ctl recoil show [GUN]                        (GUN 1..4; every gun's first bullets without)
//   corvane-ctl recoil set GUN BULLET X Y DELAY          (BULLET 1..30; X < 0 left, Y < 0 up; DELAY ms)
//   corvane-ctl recoil upload                            (the four tables to the mouse)
//
// Mouse commands act on the selected mouse profile and, when a mouse is
// attached (or with --demo), on the mouse too.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/cli_context.h"

namespace CLI {
class App;
}

namespace corvane {
class CTarnMouseDevice;
class CTarnMousePadDevice;
}

namespace corvane::cli {

struct MouseCommandArgs {
  int stage = 0;
  int value = 0;
  std::string colour;  // RRGGBB
  int rate = 0;
  int gun = 0;  // 0: every gun
  int bullet = 0;
  int x = 0, y = 0, delay = 0;
};

struct MouseCommands {
  CLI::App* show = nullptr;
  CLI::App* dpi = nullptr;
  CLI::App* stage = nullptr;
  CLI::App* rate = nullptr;
  CLI::App* pad_status = nullptr;
  CLI::App* recoil_show = nullptr;
  CLI::App* recoil_set = nullptr;
  CLI::App* recoil_upload = nullptr;
  bool recoil_parsed() const;
  bool parsed() const;
  bool mouse_parsed() const;
};

MouseCommands add_mouse_commands(CLI::App& app, MouseCommandArgs& args);
int run_mouse_command(Context& ctx, const MouseCommands& commands, const MouseCommandArgs& args);
// The same on a given mouse object; `attached` when it reaches a mouse.
int run_mouse_command_on(CTarnMouseDevice& mouse, bool attached, const MouseCommands& commands,
                         const MouseCommandArgs& args, std::ostream& out, std::ostream& err);

// "RRGGBB" (an optional leading '#') as red, green and blue; nullopt for anything else.
std::optional<std::array<uint8_t, 3>> parse_colour(const std::string& text);

}  // namespace corvane::cli
