// corvane-ctl's command line: every command registered, the words parsed and
// the chosen command run. main() is this with the process's arguments; the
// tests run command lines through it as a user types them.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
class SimClock;
}

namespace corvane::cli {

// `args` without the program's name. Returns the exit status (cli_context.h):
// words that do not make a command, or values outside their range, give
// kExitUsage with the reason on `err`; --help prints on `out` and gives 0.
// With --demo the simulated devices take their time on `demo_clock` when one
// is given (tests hand in a virtual one), else in real time.
int run_ctl(std::vector<std::string> args, std::ostream& out, std::ostream& err,
            std::shared_ptr<SimClock> demo_clock = nullptr);

}  // namespace corvane::cli
