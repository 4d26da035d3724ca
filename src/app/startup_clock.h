// How long the program took from its process start to its window first
// being shown; written to the debug log once.
#pragma once

namespace corvane::startup_clock {

// Milliseconds since the process started (from the kernel's process record).
long long since_process_start_ms();
// CPU time the process has used so far (all its threads), in milliseconds.
long long cpu_ms();
void window_shown();

}  // namespace corvane::startup_clock
