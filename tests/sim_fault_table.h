// The one table of simulator faults that every sweep over a device write runs
// at every frame of a clean run. A sweep takes the rows as they are and adds
// its own checks; it never keeps a list of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid_backend.h"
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

// Frames sent to a connection's command collection, those the device never got
// included (a write after an unplug counts here and nowhere else).
inline size_t frames_attempted(const SimBackend& sim, std::string_view locator) {
  size_t n = 0;
  for (const SimTraffic& t : sim.traffic())
    n += t.direction == SimTraffic::Direction::write && t.collection == kSimCommandCollection &&
         hid_path_locator(t.path) == locator;
  return n;
}

// A keyboard's settings memory without the bytes every write sets anew: the
// clock (35..41) and its valid flag (47). Two writes of the same settings
// then compare equal.
inline std::vector<uint8_t> without_keyboard_clock(std::vector<uint8_t> block) {
  for (size_t byte : {35, 36, 37, 38, 39, 40, 41, 47})
    if (byte < block.size()) block[byte] = 0;
  return block;
}

// Memory after a write of several frames in order of address: the new bytes up
// to some point (the frames the device took), the old ones after it. Anything
// else is a mix no failure explains.
inline ::testing::AssertionResult new_then_old(const std::vector<uint8_t>& now, const std::vector<uint8_t>& before,
                                               const std::vector<uint8_t>& written) {
  if (now.size() != before.size() || now.size() != written.size())
    return ::testing::AssertionFailure() << "sizes " << now.size() << ", " << before.size() << ", " << written.size();
  // Compared a block at a time: the sweeps call this on a whole screen frame.
  constexpr size_t kBlock = 256;
  size_t cut = 0;
  while (cut + kBlock <= now.size() && std::memcmp(&now[cut], &written[cut], kBlock) == 0) cut += kBlock;
  while (cut < now.size() && now[cut] == written[cut]) ++cut;
  if (cut == now.size() || std::memcmp(&now[cut], &before[cut], now.size() - cut) == 0)
    return ::testing::AssertionSuccess() << "new up to byte " << cut;
  size_t i = cut;
  while (now[i] == before[i]) ++i;
  return ::testing::AssertionFailure() << "byte " << i << " is " << int(now[i]) << ": neither the old " << int(before[i])
                                       << " nor, before byte " << cut << ", the new " << int(written[i]);
}

}  // namespace corvane::test
