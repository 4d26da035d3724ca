// The mouse's writes run on its worker: the same frames, results and kept
// device information as the same writes on the test's thread, no wire time
// on the GUI thread while the mouse sleeps, and an unplug ends the wait.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/discovery_rig.h"
#include "device/held_clock.h"
#include "device/profile_selection.h"
#include "device/result_codes.h"
#include "mouse/mouse_device.h"
#include "mouse/recoil_upload.h"
#include "profile/profile_messages.h"
#include "profile/profile_kind.h"

namespace corvane::test {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

enum class Write { settings, keys, recoil, profile, reset, to_default };

struct MouseOnReceiver {
  explicit MouseOnReceiver(DeviceWorker::Threading threading) : rig(threading) {
    id = rig.sim.add_device(sim_mouse_spec());
    receiver = rig.sim.plug(id, SimLinkKind::receiver);
    rig.pass();
    for (int step : {500, 50}) {  // first read, first power read
      rig.advance(step);
      EXPECT_TRUE(rig.settle());
    }
    EXPECT_TRUE(rig.mouse().visible);
    // Something for each write to change: a stage, a button, the report rate.
    mouse().StoreDpiStageSelection(3);
    mouse().StoreReportRate(1);
    const std::vector<KeyAssignRecord>& keys = mouse().key_list();
    EXPECT_GT(keys.size(), 3u);
    mouse().StoreKeyCode(2, keys[3].fallback);
    rig.mouse().profiles->New();  // a second profile to switch to
    rig.sim.clear_traffic();
    rig.events.busy_log.clear();
  }
  CTarnMouseDevice& mouse() { return static_cast<CTarnMouseDevice&>(*rig.mouse().device); }

  // The write as it ran before it moved: on this thread, at once.
  int write_here(Write write) {
    switch (write) {
      case Write::settings: return mouse().WriteConfig();
      case Write::keys: return mouse().ApplyKeyAssignment();
      case Write::recoil: return UploadRecoil(mouse().command_link(), ReadRecoilGuns(DeviceFolderOf(ProfileKind::mouse)));
      case Write::profile:
      case Write::reset:
      case Write::to_default: {
        ProfileList& list = *rig.mouse().profiles;
        const SequenceOutcome out = write == Write::profile  ? RunProfileSelection(list, 0, mouse())
                                    : write == Write::reset ? RunProfileReset(list, mouse())
                                                            : RunResetToDefault(list, mouse());
        messages = out.messages;
        return out.device_result;
      }
    }
    return 2;
  }
  // The write as the page starts it; the result arrives on the main loop.
  void start(Write write, std::optional<int>& result) {
    const auto done = [&result](int r) { result = r; };
    switch (write) {
      case Write::settings: mouse().RunConfigWrite(done); return;
      case Write::keys: mouse().ApplyKeyAssignment(done); return;
      case Write::recoil: {
        DeviceLink& link = mouse().command_link();
        mouse().RunDeviceJob([&link, guns = ReadRecoilGuns(DeviceFolderOf(ProfileKind::mouse))] {
          return UploadRecoil(link, guns);
        }, done);
        return;
      }
      case Write::profile:
      case Write::reset:
      case Write::to_default: {
        const auto keep = [this, &result](const SequenceOutcome& out) {
          messages = out.messages;
          result = out.device_result;
        };
        if (write == Write::profile) {
          StartProfileSelection(*rig.mouse().profiles, 0, mouse(), keep);
        } else if (write == Write::reset) {
          StartProfileReset(*rig.mouse().profiles, mouse(), keep);
        } else {
          StartResetToDefault(*rig.mouse().profiles, mouse(), keep);
        }
        return;
      }
    }
  }

  DiscoveryRig rig;
  SimDeviceId id = kNoSimDevice;
  std::string receiver;
  std::vector<ProfileMessage> messages;  // a profile selection's
};

struct Outcome {
  std::optional<int> result;
  std::vector<SimReport> frames;
  std::vector<uint8_t> config, key_table, recoil;
  std::array<uint8_t, kDeviceInfoSize> info{};
  int macro_result = 0;
  std::vector<ProfileMessage> messages;
  int selected = -1;             // the profile list's selection
  bool device_follows = false;   // the mouse uses the selected profile
  bool operator==(const Outcome&) const = default;
};

Outcome outcome_of(MouseOnReceiver& m, std::optional<int> result) {
  return {result,
          m.rig.sim.frames_written(m.receiver),
          m.rig.sim.region(m.id, SimRegion::config),
          m.rig.sim.region(m.id, SimRegion::key_table),
          m.rig.sim.region(m.id, SimRegion::recoil),
          m.mouse().device_info(),
          m.mouse().macro_result(),
          m.messages,
          m.rig.mouse().profiles->SelectedIndex(),
          m.mouse().ProfileName() == m.rig.mouse().profiles->SelectedIdentifier()};
}

Outcome run_here(Write write, const std::function<void(MouseOnReceiver&)>& before) {
  MouseOnReceiver m(DeviceWorker::Threading::caller);
  before(m);
  const int r = m.write_here(write);
  EXPECT_TRUE(m.rig.events.busy_log.empty()) << "the write on this thread uses no worker";
  return outcome_of(m, r);
}

Outcome run_on_worker(Write write, const std::function<void(MouseOnReceiver&)>& before) {
  MouseOnReceiver m(DeviceWorker::Threading::own_thread);
  before(m);
  std::optional<int> result;
  m.start(write, result);
  EXPECT_TRUE(m.rig.settle());
  const std::vector<std::pair<size_t, bool>> busy = {{kMouseKind, true}, {kMouseKind, false}};
  EXPECT_EQ(m.rig.events.busy_log, busy) << "the page showed the device busy";
  return outcome_of(m, result);
}

TEST(MouseWriteWorker, WritesKeepTheirFramesAndResultsOnTheWorker) {
  const struct {
    const char* name;
    Write write;
    bool asleep;
    int result;
  } cases[] = {
      {"settings, awake", Write::settings, false, result::kSuccess},
      {"settings, asleep", Write::settings, true, result::kNoReply},
      {"key apply, awake", Write::keys, false, result::kSuccess},
      {"key apply, asleep", Write::keys, true, result::kNoReply},
      {"recoil upload, awake", Write::recoil, false, result::kSuccess},
      {"recoil upload, asleep", Write::recoil, true, result::kNoReply},
      {"profile selection, awake", Write::profile, false, result::kSuccess},
      {"profile selection, asleep", Write::profile, true, result::kNoReply},
      {"profile reset, awake", Write::reset, false, result::kSuccess},
      {"profile reset, asleep", Write::reset, true, result::kNoReply},
      {"reset to default, awake", Write::to_default, false, result::kSuccess},
      {"reset to default, asleep", Write::to_default, true, result::kNoReply},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = [&c](MouseOnReceiver& m) { m.rig.sim.set_asleep(m.id, c.asleep); };
    const Outcome here = run_here(c.write, before);
    const Outcome worker = run_on_worker(c.write, before);
    ASSERT_FALSE(here.frames.empty());
    EXPECT_EQ(worker.frames, here.frames);
    EXPECT_EQ(worker.result, here.result);
    EXPECT_EQ(worker.messages, here.messages);
    EXPECT_EQ(worker.selected, here.selected);
    EXPECT_EQ(worker, here);
    EXPECT_TRUE(worker.device_follows);
    EXPECT_EQ(worker.result, c.result);
  }
}

// The key apply reads the device information twice (macros, key table): a
// fault at any frame leaves the same result and kept information as on this
// thread, and no success once something was to be sent.
TEST(MouseWriteWorker, KeyApplyWithAFaultAtEveryFrameEndsAsOnTheGuiThread) {
  const struct {
    const char* name;
    SimFault fault;
  } faults[] = {
      {"no reply", {.kind = SimFault::Kind::no_reply}},
      {"0xFF", {.kind = SimFault::Kind::status, .status = 0xFF}},
      {"0xFE", {.kind = SimFault::Kind::status, .status = 0xFE}},
      {"unplug", {.kind = SimFault::Kind::unplug}},
  };
  const size_t frames = run_here(Write::keys, [](MouseOnReceiver&) {}).frames.size();
  ASSERT_GT(frames, 5u);
  for (const auto& f : faults) {
    for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
      SCOPED_TRACE(std::string(f.name) + " at frame " + std::to_string(frame));
      const auto before = [&](MouseOnReceiver& m) {
        SimFault fault = f.fault;
        fault.frame = frame;
        m.rig.sim.add_fault(m.receiver, fault);
      };
      const Outcome here = run_here(Write::keys, before);
      const Outcome worker = run_on_worker(Write::keys, before);
      EXPECT_EQ(worker, here);
      ASSERT_TRUE(worker.result.has_value());
      // Frame 1 asks whether the mouse answers before the macros: with no
      // macros to send an unanswered question there costs nothing.
      if (frame > 1) {
        EXPECT_NE(*worker.result, result::kSuccess);
      }
    }
  }
}

// With real timing each unanswered question waits the receiver's limit.
TEST(MouseWriteWorker, SleepingMouseWaitsOnTheWorkerAndIsReported) {
  const struct {
    const char* name;
    Write write;
    int queries;  // unanswered questions before the write gives up
  } cases[] = {
      {"settings", Write::settings, 1},
      {"key apply (macros, then the key table)", Write::keys, 2},
      {"recoil upload", Write::recoil, 1},
      {"profile selection (settings, macros, key table)", Write::profile, 3},
      {"profile reset (settings, macros, key table)", Write::reset, 3},
      {"reset to default (key table, settings)", Write::to_default, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MouseOnReceiver m(DeviceWorker::Threading::own_thread);
    auto clock = std::make_shared<VirtualSimClock>();
    m.rig.sim.set_clock(clock);
    m.rig.sim.set_timing(m.id, kRealisticTiming);
    m.rig.sim.set_asleep(m.id, true);
    const microseconds gui_before = clock->spent_by(std::this_thread::get_id());
    const microseconds all_before = clock->spent_total();
    std::optional<int> result;
    m.start(c.write, result);
    EXPECT_FALSE(result.has_value()) << "the result arrives through the main loop";
    ASSERT_TRUE(m.rig.settle());
    EXPECT_EQ(clock->spent_by(std::this_thread::get_id()), gui_before) << "no wire time on the GUI thread";
    EXPECT_EQ(clock->spent_total() - all_before, c.queries * (microseconds(2000) + milliseconds(2 * 5000)));
    EXPECT_EQ(result, result::kNoReply) << "a mouse behind its receiver that did not answer: asleep";
    EXPECT_TRUE(m.mouse().BehindReceiver());
    if (c.write == Write::profile || c.write == Write::reset || c.write == Write::to_default) {
      const std::vector<ProfileMessage> asleep = {{std::string(profile_text::kMouseAsleep), std::nullopt}};
      EXPECT_EQ(m.messages, asleep) << "told once";
      EXPECT_EQ(m.mouse().ProfileName(), m.rig.mouse().profiles->SelectedIdentifier()) << "the mouse uses the selected profile all the same";
    }
  }
}

TEST(MouseWriteWorker, UnpluggingTheReceiverEndsTheWrite) {
  for (const Write write :
       {Write::settings, Write::keys, Write::recoil, Write::profile, Write::reset, Write::to_default}) {
    SCOPED_TRACE(static_cast<int>(write));
    MouseOnReceiver m(DeviceWorker::Threading::own_thread);
    auto clock = std::make_shared<HeldClock>();
    m.rig.sim.set_clock(clock);
    m.rig.sim.set_timing(m.id, kRealisticTiming);
    m.rig.sim.set_asleep(m.id, true);
    std::optional<int> result;
    m.start(write, result);
    ASSERT_TRUE(clock->wait_parked(std::chrono::seconds(10))) << "the worker waits on the silent mouse";

    m.rig.sim.unplug(m.receiver);
    m.rig.pass();
    EXPECT_EQ(m.rig.mouse().worker, nullptr) << "the worker's thread ended";
    EXPECT_FALSE(m.rig.manager.workers_busy());
    m.rig.advance(100);
    EXPECT_FALSE(result.has_value()) << "the ended write reports nothing";
    ASSERT_FALSE(m.rig.events.busy_log.empty());
    EXPECT_FALSE(m.rig.events.busy_log.back().second) << "the page is usable again";
  }
}

}  // namespace
}  // namespace corvane::test
