// The simulator's wire timing: what each report costs the thread that moves
// it, read from the virtual clock.
#include "sim/sim_timing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "sim/sim_backend.h"
#include "sim/sim_test_frames.h"

namespace corvane {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using test::frame;

// Each test gets a new simulator and a new virtual clock, so totals start at zero and a test may
// compare the whole time spent, not just a difference.
class SimTimingTest : public ::testing::Test {
 protected:
  SimTimingTest() { sim.set_clock(clock); }

  // Plugs the device in as well as opening it, so each call adds a connection. Calling it twice
  // for one device does not give two handles on the same connection.
  std::unique_ptr<HidHandle> command_handle(SimDeviceId device, SimLinkKind link) {
    return sim.open(sim.path(sim.plug(device, link), kSimCommandCollection), {});
  }
  // The clock keeps its totals by thread id, so this sees the waits of the calling thread and
  // misses those of any other.
  microseconds spent_here() const { return clock->spent_by(std::this_thread::get_id()); }

  std::shared_ptr<VirtualSimClock> clock = std::make_shared<VirtualSimClock>();
  SimBackend sim;
};

// One exchange (write, then a read with a 5000 ms limit) in each setting.
TEST_F(SimTimingTest, EachExchangeCostsItsWireTime) {
  const struct Case {
    const char* name;
    SimLinkTiming timing;
    SimLinkKind link;
    bool asleep;
    // 64 is a whole report; 0 means that nothing arrived before the limit.
    int read_result;
    // The cost covers the write and the read together. On the realistic receiver that is 2000 for
    // the write and 3000 for the reply, 5000 in all. Asleep, the write still costs its 2000 and
    // the read then uses up its full 5000 ms.
    microseconds cost;
  } cases[] = {
      {"instant cable", kInstantTiming, SimLinkKind::cable, false, 64, microseconds(0)},
      {"instant receiver, asleep: quick 0xAA", kInstantTiming, SimLinkKind::receiver, true, 64, microseconds(0)},
      {"realistic cable", kRealisticTiming, SimLinkKind::cable, false, 64, microseconds(2000)},
      {"realistic receiver", kRealisticTiming, SimLinkKind::receiver, false, 64, microseconds(5000)},
      {"realistic receiver, asleep: silent until the limit", kRealisticTiming, SimLinkKind::receiver, true, 0,
       microseconds(2000) + milliseconds(5000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A device of its own for each case keeps timing and sleep from carrying over. The clock is
    // shared by all the cases, which is why the cost is taken as a difference from `before`.
    const SimDeviceId mouse = sim.add_device(sim_mouse_spec());
    sim.set_timing(mouse, c.timing);
    sim.set_asleep(mouse, c.asleep);
    auto h = command_handle(mouse, c.link);
    ASSERT_NE(h, nullptr);
    const microseconds before = spent_here();
    ASSERT_EQ(h->write(frame(0x1A, 6, 0), 1000), 64);
    SimReport reply{};
    EXPECT_EQ(h->read(reply, 5000), c.read_result);
    EXPECT_EQ(spent_here() - before, c.cost);
  }
}

TEST_F(SimTimingTest, WokenDeviceAnswersAgainAndEndedReadsCostNothing) {
  const SimDeviceId mouse = sim.add_device(sim_mouse_spec());
  sim.set_timing(mouse, kRealisticTiming);
  sim.set_asleep(mouse, true);
  auto h = command_handle(mouse, SimLinkKind::receiver);
  SimReport reply{};
  // Writing to a sleeping device still succeeds and costs its wire time; the sleep shows only in
  // the read, which runs to its 500 ms limit and returns 0.
  ASSERT_EQ(h->write(frame(0xAA), 5000), 64);
  EXPECT_EQ(h->read(reply, 500), 0);

  sim.set_asleep(mouse, false);
  ASSERT_EQ(h->write(frame(0xAA), 5000), 64);
  ASSERT_EQ(h->read(reply, 5000), 64);
  EXPECT_EQ(reply[3], 0xAA);
  EXPECT_EQ(reply[8], 0xFF);
  EXPECT_EQ(spent_here(), microseconds(2000 + 500'000 + 2000 + 3000));

  // An aborted handle or an unplugged connection ends the read: no wait.
  h->abort();
  EXPECT_EQ(h->read(reply, 5000), 0);
  EXPECT_EQ(h->write(frame(0xAA), 5000), 0);
  // The total is still 2000 + 500000 + 2000 + 3000 = 507000, so neither the aborted read nor the
  // refused write was charged.
  EXPECT_EQ(spent_here(), microseconds(507'000));
}

// Counts the waits the simulator asks of its clock.
class CountingClock final : public VirtualSimClock {
 public:
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, microseconds duration,
            const std::function<bool()>& ended) override {
    ++waits;
    // The base class must still do the waiting, because that is what moves the virtual time on.
    VirtualSimClock::wait(lock, changed, duration, ended);
  }
  int waits = 0;
};

TEST(SimWireTime, AWireThatTakesNoTimeNeverWaits) {
  // Waiting on a real clock, even for nothing, releases the simulator's lock
  // and costs a system call; a streaming keyboard moves thousands of reports
  // a second. Ten exchanges (write, read) and a read that finds nothing.
  const struct Case {
    const char* name;
    SimLinkTiming timing;
    // For the realistic wire: ten writes, ten replies and the one read that times out, 10 + 10 + 1
    // = 21.
    int waits;
  } cases[] = {
      {"instant", kInstantTiming, 0},
      {"realistic: each report, and the empty read's limit", kRealisticTiming, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clock = std::make_shared<CountingClock>();
    SimBackend sim;
    sim.set_clock(clock);
    sim.set_timing_all(c.timing);
    auto h = sim.open(sim.path(sim.plug(sim_keyboard_spec()), kSimCommandCollection), {});
    ASSERT_NE(h, nullptr);
    SimReport reply{};
    for (int i = 0; i < 10; ++i) {
      ASSERT_EQ(h->write(frame(0x12, 4, static_cast<uint32_t>(4 * i)), 1000), 64);
      ASSERT_EQ(h->read(reply, 1000), 64);
    }
    // Every write above had its reply read, so none is left over and this read can only run out.
    EXPECT_EQ(h->read(reply, 100), 0);
    EXPECT_EQ(clock->waits, c.waits);
  }
}

TEST_F(SimTimingTest, TimeIsKeptPerThreadAndLaterDevicesTakeTheCommonSetting) {
  sim.set_timing_all(kRealisticTiming);
  const SimDeviceId keyboard = sim.add_device(sim_keyboard_spec());
  auto h = command_handle(keyboard, SimLinkKind::cable);
  // Written by the other thread and read here only after join(), which puts the two in order
  // without a lock.
  std::thread::id other_id;
  std::thread other([&] {
    other_id = std::this_thread::get_id();
    SimReport reply{};
    EXPECT_EQ(h->write(frame(0x03, 64, 0), 1000), 64);
    EXPECT_EQ(h->read(reply, 1000), 64);
  });
  other.join();
  EXPECT_EQ(spent_here(), microseconds(0));
  EXPECT_EQ(clock->spent_by(other_id), microseconds(2000));
  // The total equals the other thread's share, so no time was charged to a third place.
  EXPECT_EQ(clock->spent_total(), microseconds(2000));
}

}  // namespace
}  // namespace corvane
