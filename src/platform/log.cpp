/*
 * Sends debug lines to an installed sink, or else to stderr when the environment allows it, with
 * one mutex guarding the sink. Warnings take neither the lock nor the sink.
 */
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace corvane::log {
namespace {

std::mutex& sink_mutex() {
  static std::mutex m;
  return m;
}

Sink& sink() {
  static Sink s;
  return s;
}

bool env_enabled() {
  // Read once per process; changing the variable later has no effect.
  static const bool enabled = [] {
    const char* v = std::getenv("CORVANE_DEBUG");
    return v != nullptr && std::strcmp(v, "1") == 0;
  }();
  return enabled;
}

}  // namespace

bool debug_enabled() {
  std::lock_guard lock(sink_mutex());
  return sink() != nullptr || env_enabled();
}

void debug(std::string_view line) {
  std::lock_guard lock(sink_mutex());
  if (sink()) {
    // The sink runs with the mutex held, so it gets one line at a time and must not call the debug
    // functions itself.
    sink()(line);
  } else if (env_enabled()) {
    std::fprintf(stderr, "corvane.debug: %.*s\n", static_cast<int>(line.size()), line.data());
  }
}

void set_debug_sink(Sink s) {
  std::lock_guard lock(sink_mutex());
  sink() = std::move(s);
}

void warning(Fault who, std::string_view what) {
  // Indexed by Fault, so the order must match the enum's.
  static constexpr const char* kWho[] = {"device fault", "file fault", "program bug", "system"};
  std::fprintf(stderr, "corvane: %s: %.*s\n", kWho[static_cast<int>(who)],
               static_cast<int>(what.size()), what.data());
}

}  // namespace corvane::log
