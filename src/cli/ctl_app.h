// corvane-ctl's command line: every command registered, the words parsed and
// the chosen command run. main() is this with the process's arguments; the
// tests run command lines through it as a user types them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

// `args` without the program's name. Returns the exit status (cli_context.h):
// words that do not make a command, or values outside their range, give
// kExitUsage with the reason on `err`; --help prints on `out` and gives 0.
int run_ctl(std::vector<std::string> args, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
