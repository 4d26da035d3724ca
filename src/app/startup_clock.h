// How long the program took from its process start to its window first
// being shown; written to the debug log once.
#pragma once

namespace corvane::startup_clock {

// Milliseconds since the process started (from the kernel's process record).
long long since_process_start_ms();
void window_shown();

}  // namespace corvane::startup_clock
