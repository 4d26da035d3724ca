// Every write to a device is one configuration session: begin (0x01), the
// writes, end (0x02). One rule closes it: whatever sent the begin sends the
// end, whatever failed in between, because a begin or a write that was not
// answered may still have put the device into its configuration state. Only
// a device that cannot hear the end is sent nothing more: one whose frame
// could not be written (-1: it is gone), or, behind a receiver, one that no
// longer answers the presence question. A begin refused unsent because
// another thread's long write holds the device (-302) opened nothing.
#pragma once

#include <functional>

#include "device/device_link.h"

namespace corvane {

struct ConfigSequence {
  // The writes between begin and end; their first failure is the result.
  std::function<int()> steps = {};
  // Asked before the begin, the steps and the end when set (a mouse behind
  // its receiver): false ends the session there with result 0.
  std::function<bool()> reachable = {};
  // The end command's argument (kept as each caller sent it).
  int end_argument = 0;
};

// Begin, steps, end under the rule above. The result is the first failure of
// begin, steps or end, else 1. Nothing is sent on a link that is not
// connected (result 0). When the begin was not answered the steps are not
// run, but the end is still sent.
int run_config_sequence(DeviceLink& link, const ConfigSequence& sequence);

}  // namespace corvane
