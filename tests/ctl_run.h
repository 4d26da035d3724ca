// Running corvane-ctl's commands in a test: the words parsed as the program
// parses them, the output caught in strings, the backend handed back.
#pragma once

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_context.h"
#include "sim/sim_backend.h"

namespace corvane::test {

struct CtlRun {
  int code;
  std::string out;
  std::string err;
};

// The demo devices on a virtual clock: the commands' own pauses between
// frames (after the first screen chunk, before every end command) are spent
// on `clock` and take no real time.
inline cli::Context demo_context(std::ostream& out, std::ostream& err,
                                 std::shared_ptr<VirtualSimClock> clock = std::make_shared<VirtualSimClock>()) {
  cli::Context ctx = cli::make_context(true, out, err);
  ctx.sim->set_clock(std::move(clock));
  return ctx;
}

// Parses `words` into `app`, whose commands the caller has added.
inline void parse_ctl_words(CLI::App& app, std::vector<std::string> words) {
  std::reverse(words.begin(), words.end());  // CLI11 takes them last first
  app.parse(words);
}

// Runs `run(context)` on a context writing into strings; the backend (and the
// simulated devices on it) goes back to `ctx` for the next command.
template <typename Run>
CtlRun run_captured(cli::Context& ctx, Run run) {
  std::ostringstream out, err;
  cli::Context captured{std::move(ctx.backend), out, err, ctx.sim};
  const int code = run(captured);
  ctx.backend = std::move(captured.backend);
  return {code, out.str(), err.str()};
}

}  // namespace corvane::test
