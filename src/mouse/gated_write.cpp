/*
 * Wraps a caller's write in a configuration session, with query_wireless as the check that lets it
 * go on.
 */
#include "mouse/gated_write.h"

#include "device/commands.h"
#include "device/config_sequence.h"
#include "device/result_codes.h"

namespace corvane {

int gated_write_sequence(DeviceLink& link, const std::function<int()>& write) {
  return run_config_sequence(link, {.steps = write, .reachable = [&] { return query_wireless(link); }, .end_argument = 1});
}

}  // namespace corvane
