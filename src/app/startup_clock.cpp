#include "app/startup_clock.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace corvane::startup_clock {

long long since_process_start_ms() {
  // Field 22 of /proc/self/stat is the start time in clock ticks after boot;
  // the command name (field 2) may hold spaces, so count from its ')'.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long start_ticks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) start_ticks = std::strtoull(field.c_str(), nullptr, 10);
  std::ifstream uptime_file("/proc/uptime");
  double uptime = 0;
  if (!(uptime_file >> uptime)) return -1;
  const long ticks = sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return -1;
  return static_cast<long long>(uptime * 1000.0) - static_cast<long long>(start_ticks * 1000 / static_cast<unsigned long long>(ticks));
}

long long cpu_ms() {
  rusage usage {};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
  const auto ms = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void window_shown() {
  static bool noted = false;
  if (noted) return;
  noted = true;
  // The CPU time tells our own cost apart from a busy machine's waits.
  log::debug("window shown " + std::to_string(since_process_start_ms()) + " ms after the process started (" +
             std::to_string(cpu_ms()) + " ms of CPU)");
}

}  // namespace corvane::startup_clock
