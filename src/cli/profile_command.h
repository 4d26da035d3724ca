// corvane-ctl profile: the profile bar of a device kind on the command line.
//
//   corvane-ctl profile --device keyboard|mouse|pad|headset   (--kind is the same)
//       list | new | copy | rename NAME | delete | reset | export FILE |
//       import FILE | select N        [--profile N]
//
// Copy, rename, delete, reset and export act on the selected profile, or on
// profile N with --profile. Without a device the commands change the files
// only; with one, select and reset (and the selection that follows a delete)
// also reach the device.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace corvane {
class ProfileDeviceHooks;
}

namespace corvane::cli {

struct ProfileCommandArgs {
  std::string kind = "keyboard";
  std::string action;                 // list, new, copy, rename, delete, reset, export, import, select
  std::vector<std::string> operands;  // NAME, FILE or N
  std::optional<int> profile;         // --profile N
};

// Registers "profile" with its options on `app`; the parsed values land in `args`.
CLI::App* add_profile_command(CLI::App& app, ProfileCommandArgs& args);

// Exit codes (cli_context.h): 0 done, kExitUsage bad arguments, kExitFailed refused or failed.
int run_profile_command(const ProfileCommandArgs& args, std::ostream& out, std::ostream& err,
                        ProfileDeviceHooks* device = nullptr);

}  // namespace corvane::cli
