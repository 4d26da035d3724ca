#pragma once

#include "cli/cli_context.h"

namespace corvane::cli {

// Reads a device's information block (begin, read information, end) and
// prints its fields by name.
int run_info(Context& ctx, DeviceKindArg kind);

}  // namespace corvane::cli
