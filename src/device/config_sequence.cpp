/*
 * Wraps a caller's writes in a begin and an end command, asking before each stage whether the
 * device still hears.
 */
#include "device/config_sequence.h"

#include "device/commands.h"
#include "device/result_codes.h"

namespace corvane {

int run_config_sequence(DeviceLink& link, const ConfigSequence& sequence) {
  if (!link.connected()) return result::kNoReply;
  const auto hears = [&] { return !sequence.reachable || sequence.reachable(); };
  if (!hears()) return result::kNoReply;
  int r = begin_config(link);
  // Gone, or refused unsent: nothing was opened.
  if (r == result::kWriteFailed || r == result::kDeviceBusy) return r;
  if (r == result::kSuccess) {
    if (!hears()) return result::kNoReply;
    if (sequence.steps) r = sequence.steps();
    if (r == result::kWriteFailed) return r;
  }
  if (!hears()) return r == result::kSuccess ? result::kNoReply : r;
  const int ended = end_config(link, sequence.end_argument);
  // The earlier failure outranks the end's own result: steps returning -101 give -101 even when
  // the end succeeds.
  return r != result::kSuccess ? r : ended;
}

}  // namespace corvane
