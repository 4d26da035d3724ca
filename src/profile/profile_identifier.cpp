/*
 * Turns a time point into identifier text in local time, and steps that time forward when the
 * caller reports the text as taken.
 */
#include "profile/profile_identifier.h"

#include <cstdio>
#include <ctime>

namespace corvane {

std::string MakeIdentifier(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto ms_since_epoch = duration_cast<milliseconds>(when.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms_since_epoch / 1000);
  int ms = static_cast<int>(ms_since_epoch % 1000);
  std::time_t t = seconds;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives second 0 and
  // remainder -1, which becomes second -1 and 999 ms.
  if (ms < 0) {
    ms += 1000;
    --t;
  }
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
  return text;
}

std::string MakeUniqueIdentifier(std::chrono::system_clock::time_point when,
                                 const std::function<bool(const std::string&)>& taken) {
  std::string id = MakeIdentifier(when);
  // An empty `taken` accepts the first identifier. The step limit ends the search after 100
  // seconds' worth of milliseconds.
  for (int step = 0; step < 100000 && taken && taken(id); ++step) {
    when += std::chrono::milliseconds(1);
    id = MakeIdentifier(when);
  }
  return id;
}

}  // namespace corvane
