#pragma once

#include "cli/cli_context.h"

namespace corvane::cli {

// The attached devices: kind, cable or receiver, firmware version, reachable.
int run_list(Context& ctx);
// Device events as they happen, until interrupted (SIGINT or SIGTERM).
int run_watch(Context& ctx);

}  // namespace corvane::cli
