// The one table of simulator faults that every sweep over a device write runs
// at every frame of a clean run. A sweep takes the rows as they are and adds
// its own checks; it never keeps a list of its own.
#pragma once

#include <string>
#include <vector>

#include "sim/sim_backend.h"

namespace corvane::test {

struct FaultRow {
  const char* name;
  SimFault fault;
  // The exchange cannot succeed: the operation must report a failure. Only a
  // single reply for another command is skipped and the exchange goes on.
  bool fails;
  // The device is gone afterwards: nothing more may be sent to it.
  bool unplugs() const { return fault.kind == SimFault::Kind::unplug; }
  // The frame reached the device's memory although the exchange failed.
  bool carried_out() const {
    using K = SimFault::Kind;
    return fault.kind == K::no_reply || fault.kind == K::garbled_reply || fault.kind == K::other_reply_twice ||
           fault.kind == K::other_reply_first;
  }
};

// Every fault kind, armed for the `frame`-th frame from now (1-based).
inline std::vector<FaultRow> fault_table(int frame = 1) {
  using K = SimFault::Kind;
  return {
      {"no reply", {.kind = K::no_reply, .frame = frame}, true},
      {"reply for another command first", {.kind = K::other_reply_first, .frame = frame}, false},
      {"reply for another command twice", {.kind = K::other_reply_twice, .frame = frame}, true},
      {"garbled reply", {.kind = K::garbled_reply, .frame = frame}, true},
      {"status 0xFF", {.kind = K::status, .frame = frame, .status = 0xFF}, true},
      {"status 0xFE", {.kind = K::status, .frame = frame, .status = 0xFE}, true},
      {"write failure", {.kind = K::write_failure, .frame = frame}, true},
      {"unplug", {.kind = K::unplug, .frame = frame}, true},
  };
}

// A trace for failures: which fault at which frame.
inline std::string fault_trace(const FaultRow& row, int frame) {
  return std::string(row.name) + " at frame " + std::to_string(frame);
}

}  // namespace corvane::test
