// The one rule for the end of a configuration session, with every fault of the
// shared table at every frame: what is sent after the failure, and the result.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/commands.h"
#include "device/config_sequence.h"
#include "device/result_codes.h"
#include "device/sim_rig.h"
#include "sim_fault_table.h"

namespace corvane {
namespace {

using test::SimRig;

std::vector<uint8_t> commands(const SimRig& rig) {
  std::vector<uint8_t> out;
  for (const SimReport& f : rig.frames()) out.push_back(f[3]);
  return out;
}

// The result an exchange gives for a row's fault.
int result_of(const test::FaultRow& row) {
  using K = SimFault::Kind;
  switch (row.fault.kind) {
    case K::status: return row.fault.status == 0xFF ? result::kStatusFF : result::kStatusFE;
    case K::unplug:
    case K::write_failure: return result::kWriteFailed;
    case K::other_reply_first: return result::kSuccess;
    default: return result::kNoReply;
  }
}

// Begin, two chunks of the settings block, end.
int write_settings(SimRig& rig, bool gated) {
  const std::vector<uint8_t> block(100, 0x5A);
  ConfigSequence sequence{.steps = [&] { return write_config_block(rig.link, block, 64); }};
  if (gated) sequence.reachable = [&] { return query_wireless(rig.link); };
  return run_config_sequence(rig.link, sequence);
}

TEST(ConfigSequence, WhateverWasOpenedIsClosed) {
  {
    SimRig clean;
    ASSERT_EQ(write_settings(clean, false), 1);
    ASSERT_EQ(commands(clean), (std::vector<uint8_t>{0x01, 0x06, 0x06, 0x02}));
  }
  const std::vector<uint8_t> all = {0x01, 0x06, 0x06, 0x02};
  for (int frame = 1; frame <= static_cast<int>(all.size()); ++frame) {
    for (const test::FaultRow& row : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(row, frame));
      SimRig rig;
      rig.sim.add_fault(rig.locator, row.fault);
      EXPECT_EQ(write_settings(rig, false), result_of(row));
      std::vector<uint8_t> expected;
      if (!row.fails) {
        expected = all;
      } else if (row.unplugs() || row.fault.kind == SimFault::Kind::write_failure) {
        // The keyboard took no more frames: nothing follows.
        expected.assign(all.begin(), all.begin() + frame - 1);
      } else if (frame == 1) {
        expected = {0x01, 0x02};  // an unanswered begin may have opened the session
      } else {
        expected.assign(all.begin(), all.begin() + frame);
        if (expected.back() != 0x02) expected.push_back(0x02);
      }
      EXPECT_EQ(commands(rig), expected);
    }
  }
}

TEST(ConfigSequence, BehindTheReceiverADeviceThatStopsAnsweringIsSentNothingMore) {
  SimRig rig(sim_mouse_spec(), SimLinkKind::receiver);
  ASSERT_EQ(write_settings(rig, true), 1);
  EXPECT_EQ(commands(rig), (std::vector<uint8_t>{0xAA, 0x01, 0xAA, 0x06, 0x06, 0x06, 0x06, 0x06, 0xAA, 0x02}));

  // Asleep from the second question on: the session is left as it is.
  SimRig asleep(sim_mouse_spec(), SimLinkKind::receiver);
  asleep.sim.add_fault(asleep.locator, {.kind = SimFault::Kind::no_reply, .frame = 3, .count = 0});
  EXPECT_EQ(write_settings(asleep, true), result::kNoReply);
  EXPECT_EQ(commands(asleep), (std::vector<uint8_t>{0xAA, 0x01, 0xAA}));

  // A begin refused by the mouse is still closed.
  SimRig refused(sim_mouse_spec(), SimLinkKind::receiver);
  refused.sim.add_fault(refused.locator, {.kind = SimFault::Kind::status, .frame = 2, .status = 0xFF});
  EXPECT_EQ(write_settings(refused, true), result::kStatusFF);
  EXPECT_EQ(commands(refused), (std::vector<uint8_t>{0xAA, 0x01, 0xAA, 0x02}));
}

TEST(ConfigSequence, NothingIsSentOnALinkThatIsNotConnected) {
  SimRig rig;
  rig.link.set_connected(false);
  bool ran = false;
  EXPECT_EQ(run_config_sequence(rig.link, {.steps = [&] { return ran = true, 1; }}), result::kNoReply);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(rig.frames().empty());
}

}  // namespace
}  // namespace corvane
