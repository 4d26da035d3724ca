#pragma once

#include <functional>
#include <string>

#include "cli/cli_context.h"
#include "device/usb_device.h"

namespace corvane::cli {

// The attached devices: kind, cable or receiver, firmware version, reachable.
int run_list(Context& ctx);
// Runs `fn` with the attached device of a profile kind after its first state
// read, or with nullptr when none is attached.
int with_attached_device(Context& ctx, const std::string& cli_kind,
                         const std::function<int(CTarnUSBDevice* device)>& fn);

// Device events as they happen, until interrupted (SIGINT or SIGTERM).
int run_watch(Context& ctx);

}  // namespace corvane::cli
