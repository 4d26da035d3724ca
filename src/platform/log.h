// Diagnostics. Debug lines are silent unless CORVANE_DEBUG=1 is set or a sink
// is installed (corvane-ctl --trace installs one). Warnings always reach
// stderr, and say who is at fault: a device, a file, or this program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane::log {

using Sink = std::function<void(std::string_view line)>;

// True when debug lines go anywhere; callers may skip formatting otherwise.
bool debug_enabled();
void debug(std::string_view line);

// Replaces the debug destination (nullptr restores stderr-if-enabled).
void set_debug_sink(Sink sink);

enum class Fault { device, file, program, system };
void warning(Fault who, std::string_view what);

}  // namespace corvane::log
