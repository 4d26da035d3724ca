// The wireless queries that wait on a device run on its worker: the same
// frames and outcomes as on the GUI thread, no wire time on it, the page told
// that the device is busy, and a device removed mid-wait ends the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/discovery_rig.h"
#include "device/held_clock.h"

namespace corvane::test {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// What one scenario leaves behind, compared between the two ways of running.
struct Outcome {
  std::vector<SimReport> receiver_frames;
  std::vector<std::pair<size_t, bool>> reachable;
  bool visible = false;
  bool presence_timer = false;
  bool first_read_timer = false;
  std::vector<int> pauses;
  std::vector<std::array<uint8_t, 6>> shown;  // power status on the page
  std::vector<int> power;                     // and in the window
  bool power_timer = false;
};

enum class Scenario { first_read, presence_check, cable_unplugged, power_timer, presence_regained };

// A mouse with cable and receiver; the scenario's wireless queries run with
// the mouse awake or asleep.
Outcome run(Scenario scenario, bool asleep, DeviceWorker::Threading threading) {
  DiscoveryRig rig(threading);
  const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
  const std::string receiver = rig.sim.plug(mouse, SimLinkKind::receiver);
  const auto settle_after = [&](auto step) {
    step();
    EXPECT_TRUE(rig.settle());
  };
  switch (scenario) {
    case Scenario::first_read:
      rig.sim.set_asleep(mouse, asleep);
      rig.pass();
      settle_after([&] { rig.advance(500); });
      break;
    case Scenario::presence_check:
      rig.pass();
      settle_after([&] { rig.advance(500); });
      rig.sim.set_asleep(mouse, asleep);
      rig.sim.clear_traffic();
      settle_after([&] { rig.advance(2000); });
      break;
    case Scenario::cable_unplugged: {
      const std::string cable = rig.sim.plug(mouse, SimLinkKind::cable);
      rig.pass();
      settle_after([&] { rig.advance(500); });
      rig.sim.set_asleep(mouse, asleep);
      rig.sim.clear_traffic();
      rig.pauses.clear();
      rig.sim.unplug(cable);
      settle_after([&] { rig.pass(); });
      break;
    }
    case Scenario::power_timer:
      // One worker step per advance, so that each continuation runs at the
      // same virtual time in both ways of running.
      rig.pass();
      settle_after([&] { rig.advance(500); });   // first read
      settle_after([&] { rig.advance(50); });    // first power read
      settle_after([&] { rig.advance(1950); });  // presence check
      settle_after([&] { rig.advance(3000); });  // presence check
      rig.sim.set_asleep(mouse, asleep);
      rig.sim.clear_traffic();
      settle_after([&] { rig.advance(50); });  // the timed power read, 5 s after the first
      break;
    case Scenario::presence_regained:
      rig.pass();
      settle_after([&] { rig.advance(500); });
      settle_after([&] { rig.advance(50); });
      rig.sim.set_asleep(mouse, true);
      settle_after([&] { rig.advance(1950); });  // hidden
      rig.sim.set_asleep(mouse, asleep);
      rig.sim.clear_traffic();
      settle_after([&] { rig.advance(3000); });  // asked again: shown with its power read
      break;
  }
  return {rig.sim.frames_written(receiver),
          rig.events.reachable_log,
          rig.mouse().visible,
          rig.timer(rig.mouse(), entry_timer::kPresence),
          rig.timer(rig.mouse(), entry_timer::kFirstRead),
          rig.pauses,
          rig.events.shown,
          rig.events.power,
          rig.timer(rig.mouse(), entry_timer::kPower)};
}

TEST(DeviceWorker, WirelessQueriesKeepTheirFramesAndOutcomesOnTheWorker) {
  const struct {
    const char* name;
    Scenario scenario;
    bool asleep;
    bool visible;  // the entry afterwards
    size_t shown;  // power reads shown on the page
  } cases[] = {
      {"first read, awake", Scenario::first_read, false, true, 0},
      {"first read, asleep", Scenario::first_read, true, false, 0},
      {"presence check, awake", Scenario::presence_check, false, true, 1},
      {"presence check, asleep", Scenario::presence_check, true, false, 0},
      {"cable unplugged, awake", Scenario::cable_unplugged, false, true, 1},
      // Still shown: the presence check 2 s later hides it.
      {"cable unplugged, asleep", Scenario::cable_unplugged, true, true, 0},
      {"timed power read, awake", Scenario::power_timer, false, true, 2},
      {"timed power read, asleep", Scenario::power_timer, true, true, 1},
      {"presence regained", Scenario::presence_regained, false, true, 2},
      {"presence not regained", Scenario::presence_regained, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome here = run(c.scenario, c.asleep, DeviceWorker::Threading::caller);
    const Outcome worker = run(c.scenario, c.asleep, DeviceWorker::Threading::own_thread);
    ASSERT_FALSE(here.receiver_frames.empty());
    EXPECT_EQ(worker.receiver_frames, here.receiver_frames);
    EXPECT_EQ(worker.reachable, here.reachable);
    EXPECT_EQ(worker.visible, here.visible);
    EXPECT_EQ(worker.visible, c.visible);
    EXPECT_EQ(worker.presence_timer, here.presence_timer);
    EXPECT_EQ(worker.first_read_timer, here.first_read_timer);
    EXPECT_EQ(worker.pauses, here.pauses);
    EXPECT_EQ(worker.shown, here.shown);
    EXPECT_EQ(worker.power, here.power);
    EXPECT_EQ(worker.power_timer, here.power_timer);
    EXPECT_EQ(worker.shown.size(), c.shown);
  }
}

// A sleeping mouse with real timing: each query waits the receiver's limit.
TEST(DeviceWorker, SleepingMouseKeepsTheGuiThreadFreeAndIsHidden) {
  DiscoveryRig rig(DeviceWorker::Threading::own_thread);
  auto clock = std::make_shared<VirtualSimClock>();
  rig.sim.set_clock(clock);
  const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
  const std::string receiver = rig.sim.plug(mouse, SimLinkKind::receiver);
  rig.pass();
  rig.advance(500);
  ASSERT_TRUE(rig.settle());
  rig.advance(100);  // the first power read while the mouse is awake
  ASSERT_TRUE(rig.settle());
  ASSERT_TRUE(rig.mouse().visible);

  rig.sim.set_timing(mouse, kRealisticTiming);
  rig.sim.set_asleep(mouse, true);
  const microseconds gui_before = clock->spent_by(std::this_thread::get_id());
  const microseconds all_before = clock->spent_total();
  rig.advance(1900);  // the presence check falls due, 2 s after the first read
  ASSERT_TRUE(rig.settle());
  EXPECT_FALSE(rig.mouse().visible);
  EXPECT_EQ(rig.events.reachable_log.back(), std::make_pair(size_t{kMouseKind}, false));
  EXPECT_EQ(clock->spent_by(std::this_thread::get_id()), gui_before) << "no wire time on the GUI thread";
  EXPECT_EQ(clock->spent_total() - all_before, microseconds(2000) + milliseconds(2 * 5000))
      << "one query: its frame out and two reads that each waited 5 s";
  EXPECT_TRUE(rig.timer(rig.mouse(), entry_timer::kPresence)) << "asked again 3 s after the answer";
}

TEST(DeviceWorker, ThePageIsNotToldOfTheProgramsOwnQueries) {
  DiscoveryRig rig(DeviceWorker::Threading::own_thread);
  const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
  rig.sim.plug(mouse, SimLinkKind::receiver);
  rig.pass();
  rig.advance(500);  // the first read's query
  ASSERT_TRUE(rig.settle());
  EXPECT_FALSE(rig.manager.workers_busy());
  for (int step : {50, 1950, 3000}) {  // the first power read, two presence queries
    rig.advance(step);
    ASSERT_TRUE(rig.settle());
  }
  EXPECT_TRUE(rig.events.busy_log.empty()) << "a read the user did not ask for disturbs no page";
}

TEST(DeviceWorker, ThePageIsToldWhileTheUsersJobsRun) {
  ManualLoop loop;
  std::vector<bool> told;
  DeviceWorker worker(loop, [&told](bool busy) { told.push_back(busy); }, DeviceWorker::Threading::caller);
  std::vector<int> done;
  worker.run<int>([] { return 1; }, [&done](int r) { done.push_back(r); });
  worker.run<int>([] { return 2; }, [&done](int r) { done.push_back(r); }, DeviceWorker::Origin::background);
  worker.run<int>([] { return 3; }, [&done](int r) { done.push_back(r); });
  EXPECT_TRUE(worker.busy());
  EXPECT_TRUE(worker.user_busy());
  EXPECT_EQ(told, std::vector<bool>{true}) << "once, while the user's two jobs are out";
  loop.run_pending();
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(worker.busy());
  EXPECT_FALSE(worker.user_busy());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST(DeviceWorker, UnpluggingTheReceiverEndsTheQueryAndItsThread) {
  DiscoveryRig rig(DeviceWorker::Threading::own_thread);
  auto clock = std::make_shared<HeldClock>();
  rig.sim.set_clock(clock);
  const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
  const std::string receiver = rig.sim.plug(mouse, SimLinkKind::receiver);
  rig.pass();
  rig.advance(500);
  ASSERT_TRUE(rig.settle());
  rig.advance(100);  // the first power read while the mouse is awake
  ASSERT_TRUE(rig.settle());
  const size_t reachable_events = rig.events.reachable_log.size();

  rig.sim.set_timing(mouse, kRealisticTiming);
  rig.sim.set_asleep(mouse, true);
  rig.advance(1900);
  ASSERT_TRUE(clock->wait_parked(std::chrono::seconds(10))) << "the worker waits on the silent mouse";
  ASSERT_TRUE(rig.manager.workers_busy());

  rig.sim.unplug(receiver);
  rig.pass();  // the receiver is lost: its worker is stopped
  EXPECT_EQ(rig.mouse().worker, nullptr) << "the worker's thread ended";
  EXPECT_FALSE(rig.manager.workers_busy());
  rig.advance(4000);  // up to the next power read, which finds no device
  EXPECT_EQ(rig.events.reachable_log.size(), reachable_events) << "no answer of the ended query is acted on";
  EXPECT_FALSE(rig.timer(rig.mouse(), entry_timer::kPresence));
}

// Runs a mouse behind the receiver up to just before its second, timed power
// read (5.55 s after plugging), then puts it to sleep with real timing.
void run_to_timed_power_read(DiscoveryRig& rig, SimDeviceId mouse) {
  rig.pass();
  for (int step : {500, 50, 1950, 3000}) {
    rig.advance(step);
    ASSERT_TRUE(rig.settle());
  }
  ASSERT_EQ(rig.events.shown.size(), 1u) << "the first power read, awake";
  ASSERT_TRUE(rig.timer(rig.mouse(), entry_timer::kPower));
  rig.sim.set_timing(mouse, kRealisticTiming);
  rig.sim.set_asleep(mouse, true);
}

TEST(DeviceWorker, TimedPowerReadOfASleepingMouseWaitsOnTheWorker) {
  DiscoveryRig rig(DeviceWorker::Threading::own_thread);
  auto clock = std::make_shared<VirtualSimClock>();
  rig.sim.set_clock(clock);
  const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
  rig.sim.plug(mouse, SimLinkKind::receiver);
  run_to_timed_power_read(rig, mouse);
  const microseconds gui_before = clock->spent_by(std::this_thread::get_id());
  const microseconds all_before = clock->spent_total();

  rig.advance(50);
  ASSERT_TRUE(rig.settle());
  EXPECT_EQ(clock->spent_by(std::this_thread::get_id()), gui_before) << "no wire time on the GUI thread";
  EXPECT_EQ(clock->spent_total() - all_before, microseconds(2000) + milliseconds(2 * 5000))
      << "the power read's query went unanswered; its status read was not sent";
  EXPECT_EQ(rig.events.shown.size(), 1u) << "nothing shown for a mouse that did not answer";
  EXPECT_EQ(rig.events.power.size(), 1u);
  EXPECT_TRUE(rig.timer(rig.mouse(), entry_timer::kPower)) << "the next read 5 s after this one";
  EXPECT_TRUE(rig.events.busy_log.empty()) << "the program's own read is not shown as the user's wait";
}

// The timed power read waits on the silent mouse when the receiver is
// unplugged, or the mouse's cable plugged (which ends what runs on the receiver).
TEST(DeviceWorker, TimedPowerReadEndsWhenTheMouseMoves) {
  const struct {
    const char* name;
    bool plug_cable;  // else the receiver is unplugged
  } cases[] = {{"receiver unplugged", false}, {"cable plugged", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiscoveryRig rig(DeviceWorker::Threading::own_thread);
    auto clock = std::make_shared<HeldClock>();
    rig.sim.set_clock(clock);
    const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
    const std::string receiver = rig.sim.plug(mouse, SimLinkKind::receiver);
    run_to_timed_power_read(rig, mouse);
    rig.advance(50);
    ASSERT_TRUE(clock->wait_parked(std::chrono::seconds(10))) << "the worker waits on the silent mouse";

    if (c.plug_cable) {
      rig.sim.set_asleep(mouse, false);
      rig.sim.plug(mouse, SimLinkKind::cable);
    } else {
      rig.sim.unplug(receiver);
    }
    rig.pass();
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.events.shown.size(), c.plug_cable ? 2u : 1u) << "only the cable's own power read is shown";
    EXPECT_EQ(rig.timer(rig.mouse(), entry_timer::kPower), c.plug_cable) << "the timed reads go on on the cable";
    if (!c.plug_cable) {
      EXPECT_EQ(rig.mouse().worker, nullptr) << "the worker's thread ended";
    }
  }
}

}  // namespace
}  // namespace corvane::test
