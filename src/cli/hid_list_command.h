#pragma once

#include "cli/cli_context.h"

namespace corvane::cli {

// Lists every HID interface and marks the ones this program drives.
int run_hid_list(Context& ctx);

}  // namespace corvane::cli
