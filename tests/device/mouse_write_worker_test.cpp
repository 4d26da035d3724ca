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
#include "lighting/game_event_lighting.h"
#include "lighting/light_change.h"
#include "lighting/same_mode_copy.h"
#include "mouse/mouse_device.h"
#include "mouse/recoil_upload.h"
#include "profile/profile_messages.h"
#include "profile/profile_kind.h"
#include "sim_fault_table.h"

namespace corvane::test {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

enum class Write { settings, keys, recoil, profile, reset, to_default, lighting, same_mode, game_event, game_restore };

// Settings writes each write, in order: the game event's restore writes twice.
int writes_of(Write write) { return write == Write::game_restore ? 2 : 1; }

constexpr int kGameEventTimer = 1066;
constexpr milliseconds kGameEventDelay{5000};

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
    writer.emplace(mouse(), rig.loop);
    rig.sim.clear_traffic();
    rig.events.busy_log.clear();
  }
  CTarnMouseDevice& mouse() { return static_cast<CTarnMouseDevice&>(*rig.mouse().device); }

  // The lighting writes as the lighting tab, the same-mode button and a game
  // event start them; `result` gets the last settings write's result.
  void start_lighting(Write write, std::optional<int>& result) {
    const auto done = [&result](int r) { result = r; };
    switch (write) {
      case Write::lighting: {
        LightInfoRecord r = mouse().GetLightParams();
        r.mode = 3;
        r.red = 0x12;
        r.green = 0x34;
        r.blue = 0x56;
        writer->set_written(done);
        writer->change(r);
        return;
      }
      case Write::same_mode: {
        LightInfoRecord r = mouse().GetLightParams();
        r.mode = 4;  // blink
        r.brightness = 2;
        mouse().SetLightParams(r);
        CTarnUSBDevice* const devices[] = {&mouse()};
        EXPECT_TRUE(lighting::CopyLightingToAll(mouse(), devices, {}, [&result](const lighting::SameModeOutcome& o) {
          result = o.result;
        }));
        return;
      }
      case Write::game_event:
      case Write::game_restore:
        game_events.set_written([done](LitDevice&, int r) { done(r); });
        EXPECT_EQ(game_events.event(&mouse(), 0, 7, 10).status, lighting::GameEventStatus::applied);
        if (write == Write::game_restore) {
          rig.loop.stop_timers(&rig.mouse());  // no power read or presence check in the 5 s
          EXPECT_TRUE(rig.settle());
          result.reset();  // the restore's result is the one to wait for
          rig.loop.advance(kGameEventDelay);
          EXPECT_EQ(mouse().GetLightParams().mode, mouse().GetLightParams().old_mode) << "restored";
        }
        return;
      default: break;
    }
    ADD_FAILURE() << "not a lighting write";
  }

  // The write as it ran before it moved: on this thread, at once.
  int write_here(Write write) {
    switch (write) {
      case Write::lighting:
      case Write::same_mode:
      case Write::game_event:
      case Write::game_restore: {
        // Without a job runner the device writes at once, on this thread.
        mouse().set_job_runner({});
        std::optional<int> result;
        start_lighting(write, result);
        EXPECT_TRUE(result.has_value()) << "written at once";
        return result.value_or(2);
      }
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
      case Write::lighting:
      case Write::same_mode:
      case Write::game_event:
      case Write::game_restore: start_lighting(write, result); return;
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
  std::optional<lighting::LightChangeWriter> writer;  // the mouse's lighting tab's
  lighting::GameEventLighting game_events{rig.loop, kGameEventTimer, kGameEventDelay};
  SimDeviceId id = kNoSimDevice;
  std::string receiver;
  std::vector<ProfileMessage> messages;  // a profile selection's
};

struct MouseOutcome {
  std::optional<int> result;
  std::vector<SimReport> frames;
  std::vector<uint8_t> config, key_table, recoil;
  std::array<uint8_t, kDeviceInfoSize> info{};
  int macro_result = 0;
  std::vector<ProfileMessage> messages;
  LightInfoRecord light;         // the mouse's lighting record (profile)
  int selected = -1;             // the profile list's selection
  bool device_follows = false;   // the mouse uses the selected profile
  bool operator==(const MouseOutcome&) const = default;
};

MouseOutcome outcome_of(MouseOnReceiver& m, std::optional<int> result) {
  return {result,
          m.rig.sim.frames_written(m.receiver),
          m.rig.sim.region(m.id, SimRegion::config),
          m.rig.sim.region(m.id, SimRegion::key_table),
          m.rig.sim.region(m.id, SimRegion::recoil),
          m.mouse().device_info(),
          m.mouse().macro_result(),
          m.messages,
          m.mouse().GetLightParams(),
          m.rig.mouse().profiles->SelectedIndex(),
          m.mouse().ProfileName() == m.rig.mouse().profiles->SelectedIdentifier()};
}

MouseOutcome run_here(Write write, const std::function<void(MouseOnReceiver&)>& before) {
  MouseOnReceiver m(DeviceWorker::Threading::caller);
  before(m);
  const int r = m.write_here(write);
  EXPECT_TRUE(m.rig.events.busy_log.empty()) << "the write on this thread uses no worker";
  return outcome_of(m, r);
}

MouseOutcome run_on_worker(Write write, const std::function<void(MouseOnReceiver&)>& before) {
  MouseOnReceiver m(DeviceWorker::Threading::own_thread);
  before(m);
  std::optional<int> result;
  m.start(write, result);
  EXPECT_TRUE(m.rig.settle());
  std::vector<std::pair<size_t, bool>> busy;
  for (int w = 0; w < writes_of(write); ++w) busy.insert(busy.end(), {{kMouseKind, true}, {kMouseKind, false}});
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
      {"lighting change, awake", Write::lighting, false, result::kSuccess},
      {"lighting change, asleep", Write::lighting, true, result::kNoReply},
      {"same-mode copy, awake", Write::same_mode, false, result::kSuccess},
      {"same-mode copy, asleep", Write::same_mode, true, result::kNoReply},
      {"game event, awake", Write::game_event, false, result::kSuccess},
      {"game event, asleep", Write::game_event, true, result::kNoReply},
      {"game event and its restore, awake", Write::game_restore, false, result::kSuccess},
      {"game event and its restore, asleep", Write::game_restore, true, result::kNoReply},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = [&c](MouseOnReceiver& m) { m.rig.sim.set_asleep(m.id, c.asleep); };
    const MouseOutcome here = run_here(c.write, before);
    const MouseOutcome worker = run_on_worker(c.write, before);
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

// A fault at any frame leaves the same result, memories and kept
// information on the worker as on this thread, and no success once
// something was to be sent. The key apply reads the device information
// twice (macros, key table); the lighting writes send the settings block.
TEST(MouseWriteWorker, WritesWithAFaultAtEveryFrameEndAsOnTheGuiThread) {
  const struct {
    const char* name;
    Write write;
    int first_failing_frame;
  } writes[] = {
      // Frame 1 asks whether the mouse answers before the macros: with no
      // macros to send an unanswered question there costs nothing.
      {"key apply", Write::keys, 2},
      {"lighting change", Write::lighting, 1},
      {"same-mode copy", Write::same_mode, 1},
      {"game event", Write::game_event, 1},
  };
  for (const auto& w : writes) {
    const size_t frames = run_here(w.write, [](MouseOnReceiver&) {}).frames.size();
    ASSERT_GT(frames, 5u);
    for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
      for (const FaultRow& f : fault_table(frame)) {
        SCOPED_TRACE(std::string(w.name) + ", " + fault_trace(f, frame));
        const auto before = [&](MouseOnReceiver& m) { m.rig.sim.add_fault(m.receiver, f.fault); };
        const MouseOutcome here = run_here(w.write, before);
        const MouseOutcome worker = run_on_worker(w.write, before);
        EXPECT_EQ(worker, here);
        ASSERT_TRUE(worker.result.has_value());
        if (f.fails && frame >= w.first_failing_frame) {
          EXPECT_NE(*worker.result, result::kSuccess);
        }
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
      {"lighting change", Write::lighting, 1},
      {"same-mode copy", Write::same_mode, 1},
      {"game event", Write::game_event, 1},
      {"game event and its restore", Write::game_restore, 2},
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
    // (The restore starts while the loop advances, which also runs the
    // continuations that arrive meanwhile.)
    if (c.write != Write::game_restore) {
      EXPECT_FALSE(result.has_value()) << "the result arrives through the main loop";
    }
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

// The user's write is still waiting for its result when the mouse's cable is
// plugged in: it is written again on the cable and the page hears how that
// went, so the saved profile and the mouse agree.
TEST(MouseWriteWorker, AWriteOutWhenTheCableComesIsRedoneOnTheCable) {
  for (const Write write : {Write::settings, Write::keys, Write::lighting}) {
    SCOPED_TRACE(static_cast<int>(write));
    MouseOnReceiver m(DeviceWorker::Threading::caller);
    m.rig.sim.set_asleep(m.id, true);
    std::optional<int> result;
    m.start(write, result);
    ASSERT_TRUE(m.rig.manager.workers_busy()) << "its result has not reached the page";
    const MouseOutcome asleep = outcome_of(m, result);

    m.rig.sim.set_asleep(m.id, false);
    const std::string cable = m.rig.sim.plug(m.id, SimLinkKind::cable);
    m.rig.pass();
    ASSERT_FALSE(m.mouse().command_link().on_receiver());
    ASSERT_TRUE(m.rig.settle());
    EXPECT_EQ(result, result::kSuccess) << "redone on the cable";
    const std::vector<uint8_t> sent = m.rig.commands(cable);
    EXPECT_NE(std::find(sent.begin(), sent.end(), 0x02), sent.end()) << "a whole sequence went out on the cable";
    if (write == Write::settings) {
      EXPECT_EQ(m.rig.sim.region(m.id, SimRegion::config)[12], 3) << "the stored stage";
    }
    if (write == Write::keys) {
      EXPECT_NE(m.rig.sim.region(m.id, SimRegion::key_table), asleep.key_table);
    }
  }
}

TEST(MouseWriteWorker, UnpluggingTheReceiverEndsTheWrite) {
  for (const Write write :
       {Write::settings, Write::keys, Write::recoil, Write::profile, Write::reset, Write::to_default, Write::lighting,
        Write::same_mode, Write::game_event}) {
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
