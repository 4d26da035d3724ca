// The wireless queries that wait on a device run on its worker: the same
// frames and outcomes as on the GUI thread, no wire time on it, the page told
// that the device is busy, and a device removed mid-wait ends the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/discovery_rig.h"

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
};

enum class Scenario { first_read, presence_check, cable_unplugged };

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
  }
  return {rig.sim.frames_written(receiver), rig.events.reachable_log, rig.mouse().visible,
          rig.timer(rig.mouse(), entry_timer::kPresence), rig.timer(rig.mouse(), entry_timer::kFirstRead),
          rig.pauses};
}

TEST(DeviceWorker, WirelessQueriesKeepTheirFramesAndOutcomesOnTheWorker) {
  const struct {
    const char* name;
    Scenario scenario;
    bool asleep;
    bool visible;  // the entry afterwards
  } cases[] = {
      {"first read, awake", Scenario::first_read, false, true},
      {"first read, asleep", Scenario::first_read, true, false},
      {"presence check, awake", Scenario::presence_check, false, true},
      {"presence check, asleep", Scenario::presence_check, true, false},
      {"cable unplugged, awake", Scenario::cable_unplugged, false, true},
      // Still shown: the presence check 2 s later hides it.
      {"cable unplugged, asleep", Scenario::cable_unplugged, true, true},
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
  rig.advance(100);  // the first power read (still on the GUI thread) while the mouse is awake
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

TEST(DeviceWorker, PageIsToldWhileTheDeviceIsBusy) {
  DiscoveryRig rig(DeviceWorker::Threading::own_thread);
  const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
  rig.sim.plug(mouse, SimLinkKind::receiver);
  rig.pass();
  rig.advance(500);
  EXPECT_TRUE(rig.manager.workers_busy()) << "the first read's query is out";
  ASSERT_TRUE(rig.settle());
  EXPECT_FALSE(rig.manager.workers_busy());
  const std::vector<std::pair<size_t, bool>> expected = {{kMouseKind, true}, {kMouseKind, false}};
  EXPECT_EQ(rig.events.busy_log, expected);
}

// Holds every wait of a second or more until its handle ends: a device that
// never answers while the test removes it.
class HeldClock final : public SimClock {
 public:
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, microseconds duration,
            const std::function<bool()>& ended) override {
    if (duration < std::chrono::seconds(1)) return;
    {
      std::lock_guard held(mutex_);
      ++parked_;
    }
    parked_changed_.notify_all();
    changed.wait(lock, ended);
  }
  bool wait_parked(std::chrono::milliseconds real_limit) {
    std::unique_lock held(mutex_);
    return parked_changed_.wait_for(held, real_limit, [&] { return parked_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable parked_changed_;
  int parked_ = 0;
};

TEST(DeviceWorker, UnpluggingTheReceiverEndsTheQueryAndItsThread) {
  DiscoveryRig rig(DeviceWorker::Threading::own_thread);
  auto clock = std::make_shared<HeldClock>();
  rig.sim.set_clock(clock);
  const SimDeviceId mouse = rig.sim.add_device(sim_mouse_spec());
  const std::string receiver = rig.sim.plug(mouse, SimLinkKind::receiver);
  rig.pass();
  rig.advance(500);
  ASSERT_TRUE(rig.settle());
  rig.advance(100);  // the first power read (still on the GUI thread) while the mouse is awake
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

}  // namespace
}  // namespace corvane::test
