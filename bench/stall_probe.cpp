// Stall probe: runs the program's user actions against simulated devices that
// take real devices' time, on this thread as the GUI thread, and prints per
// action the longest stretch the GUI thread was busy. Busy = the time it
// waited on the wire (the simulator's virtual clock, so the run is quick)
// plus its own CPU time, measured per millisecond of the main loop's clock.
// Pauses between frames count as wire time.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/device_manager.h"
#include "device/profile_selection.h"
#include "keyboard/keyboard_device.h"
#include "kinds/device_factory.h"
#include "lighting/game_event_lighting.h"
#include "lighting/light_change.h"
#include "lighting/same_mode_copy.h"
#include "mouse/mouse_device.h"
#include "mouse/recoil_upload.h"
#include "platform/manual_loop.h"
#include "profile/profile_kind.h"
#include "profile/profile_sequences.h"
#include "sim/sim_backend.h"

namespace corvane {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// CPU time of the calling thread alone: sleeping, blocking and other threads' work add nothing.
// Nanoseconds are cut to whole microseconds, so 2 s and 345,678 ns give 2,000,345.
microseconds thread_cpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return microseconds(static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000);
}

struct Probe {
  Probe()
      : manager(sim, loop,
                [this](size_t kind) {
                  auto device = make_device(kind, &sim, loop, events);
                  // A pause is charged to the virtual clock under the thread that makes it, so it
                  // takes no real time yet still shows up as wire time when the GUI thread pauses.
                  if (device) device->command_link().set_pause([this](milliseconds ms) { clock->spend(ms); });
                  return device;
                },
                events) {
    // Clock and timing are in place before the manager starts, so device traffic is charged from
    // the first exchange.
    sim.set_clock(clock);
    sim.set_timing_all(kRealisticTiming);
    sim.set_traffic_limit(0);
    manager.start(/*run_grab_thread=*/false);
  }
  // Shuts the manager down while the clock, simulator and loop that its devices use still exist.
  ~Probe() { manager.shutdown(); }

  struct Stall {
    microseconds longest{0};
    microseconds wire{0};  // of the longest stretch
  };

  // Busy time of the GUI thread while `fn` runs.
  Stall measure_one(const std::function<void()>& fn) {
    // Both counters are read as differences around fn, and the wire time is asked for by thread
    // id, so what a worker spends on the wire is left out. With 30 ms on the wire and 2 ms of CPU
    // the result is {32 ms, 30 ms}.
    const auto me = std::this_thread::get_id();
    const microseconds wire0 = clock->spent_by(me);
    const microseconds cpu0 = thread_cpu();
    fn();
    const microseconds wire = clock->spent_by(me) - wire0;
    return {wire + (thread_cpu() - cpu0), wire};
  }

  // The action, then `span_ms` of the main loop one millisecond at a time
  // (timers it started, replies posted back).
  Stall measure(const std::function<void()>& action, int span_ms) {
    Stall worst = measure_one(action);
    // Keeps the whole Stall of the longest stretch, so the wire figure belongs to the same stretch
    // as the total and is not a maximum of its own.
    const auto step = [&](const std::function<void()>& fn) {
      const Stall s = measure_one(fn);
      if (s.longest > worst.longest) worst = s;
    };
    // Stepping by single milliseconds keeps separate timers apart: two callbacks of 40 ms each,
    // due at 5 and 6 ms, count as 40 ms, where one advance over the span would report 80.
    for (int ms = 0; ms < span_ms; ++ms) step([this] { loop.advance(milliseconds(1)); });
    // Work still on a device's worker: its continuations count too.
    while (manager.workers_busy() && loop.wait_for_post(std::chrono::seconds(10)))
      step([this] { loop.run_pending(); });
    return worst;
  }

  // Stands in for the grab thread, which the constructor leaves off: discovery runs on the calling
  // thread, then whatever it posted to the loop runs at once, so both count in the action being
  // measured.
  void pass() {
    manager.discovery().run_pass();
    loop.run_pending();
  }

  // The pointer is dereferenced unchecked, so a device of this kind must have been plugged and
  // found by a pass first.
  DeviceEntry& entry(size_t kind) { return *manager.entry_of_kind(kind); }

  // Declaration order matters: the manager comes last because its constructor takes the simulator,
  // loop and events, and it is therefore destroyed before them.
  std::shared_ptr<VirtualSimClock> clock = std::make_shared<VirtualSimClock>();
  SimBackend sim;
  ManualLoop loop;
  DeviceEvents events;
  DeviceManager manager;
};

// The next lighting record of a device: another mode of its list and colour.
LightInfoRecord next_lighting(const LitDevice& device, int mode) {
  LightInfoRecord r = device.GetLightParams();
  r.mode = static_cast<uint8_t>(mode);
  // The sum wraps at 256, so 250 becomes 11; the new red always differs from the old one, even
  // when the mode is the same.
  r.red = static_cast<uint8_t>(r.red + 17);
  return r;
}

// A lighting change as the lighting tab made it before it moved: stored,
// saved, applied and written on this thread.
void change_lighting_here(LitDevice& device, const LightInfoRecord& r) {
  device.command_link().set_same_mode(0);
  device.SetLightParams(r);
  device.ApplyProfile();
  device.SaveProfile();
  device.WriteConfig();
}

void print(const char* action, const Probe::Stall& s) {
  // The verdict covers the total, not the wire share: 100,000 us is still ok and 100,001 us is
  // OVER. It is printed only and does not alter the exit code.
  const double ms = static_cast<double>(s.longest.count()) / 1000.0;
  std::printf("%-50s %10.1f ms  %10.1f ms  %s\n", action, ms, static_cast<double>(s.wire.count()) / 1000.0,
              ms > 100.0 ? "OVER" : "ok");
}

int run() {
  std::string pattern = "/tmp/corvane-stall-XXXXXX";
  const std::filesystem::path home = mkdtemp(pattern.data());
  // Set before the Probe exists, so the devices it creates keep their profiles in the scratch
  // folder, not in the user's.
  setenv("CORVANE_DATA_HOME", home.c_str(), 1);
  {
    // The rows below share this one Probe and run in order, each starting from the state the
    // earlier ones left, so moving a row changes what it measures. The enclosing block destroys
    // the Probe before the folder is removed.
    Probe p;
    std::printf("%-50s %13s  %13s\n", "action (realistic timing)", "GUI busy", "of it wire");
    // Adding a device does not plug it in. The ids are kept so that the mouse's receiver and cable
    // can later be plugged as two links to one simulated device.
    const SimDeviceId keyboard = p.sim.add_device(sim_keyboard_spec());
    const SimDeviceId mouse = p.sim.add_device(sim_mouse_spec());
    // The 700 ms span runs past the 500 ms first-read timer, so the first state read falls inside
    // this row.
    print("plug the keyboard (to its first state read)", p.measure(
                                                             [&] {
                                                               p.sim.plug(keyboard, SimLinkKind::cable);
                                                               p.pass();
                                                             },
                                                             700));
    print("plug the mouse's receiver (mouse awake)", p.measure(
                                                         [&] {
                                                           p.sim.plug(mouse, SimLinkKind::receiver);
                                                           p.pass();
                                                         },
                                                         700));
    DeviceEntry& kb = p.entry(kKeyboardKind);
    DeviceEntry& ms = p.entry(kMouseKind);
    print("select the mouse", p.measure([&] { p.manager.select_entry(&ms); }, 10));
    print("select the keyboard", p.measure([&] { p.manager.select_entry(&kb); }, 10));

    // Adds a second profile, so that index 1 below has something to select.
    kb.profiles->New();
    print("switch the keyboard's profile", p.measure([&] { RunProfileSelection(*kb.profiles, 1, *kb.device); }, 10));
    print("reset the keyboard's profile", p.measure([&] { RunProfileReset(*kb.profiles, *kb.device); }, 10));
    auto& keys = static_cast<CTarnKeyboardDevice&>(*kb.device);
    print("apply the keyboard's keys", p.measure([&] { keys.ApplyKeyAssignment(); }, 10));
    print("change a keyboard setting", p.measure([&] { kb.device->WriteConfig(); }, 10));
    ms.profiles->New();
    // This row goes to profile 0 and the next to profile 1, so the worker version has a real
    // switch to make. The asleep pair further down uses the same order.
    print("switch the mouse's profile (receiver, GUI thread)",
          p.measure([&] { RunProfileSelection(*ms.profiles, 0, *ms.device); }, 10));
    print("switch the mouse's profile (receiver)",
          p.measure([&] { StartProfileSelection(*ms.profiles, 1, *ms.device, [](const SequenceOutcome&) {}); }, 10));
    print("change a mouse setting (receiver, GUI thread)", p.measure([&] { ms.device->WriteConfig(); }, 10));
    print("change a mouse setting (receiver)",
          p.measure([&] { static_cast<CTarnMouseDevice&>(*ms.device).RunConfigWrite({}); }, 10));
    auto& kb_lit = static_cast<LitDevice&>(*kb.device);
    auto& ms_lit = static_cast<LitDevice&>(*ms.device);
    // The writers hold on to devices and the loop, so they are declared after the Probe and go
    // away before it.
    lighting::LightChangeWriter kb_lighting(kb_lit, p.loop);
    lighting::LightChangeWriter ms_lighting(ms_lit, p.loop);
    print("change the keyboard's lighting", p.measure([&] { kb_lighting.change(next_lighting(kb_lit, 2)); }, 10));
    // Modes alternate between 3 here and 2 in the next row, so neither change repeats the record
    // already stored.
    print("change the mouse's lighting (receiver, GUI thread)",
          p.measure([&] { change_lighting_here(ms_lit, next_lighting(ms_lit, 3)); }, 10));
    print("change the mouse's lighting (receiver)", p.measure([&] { ms_lighting.change(next_lighting(ms_lit, 2)); }, 10));

    print("plug the mouse's cable (receiver -> cable)", p.measure(
                                                            [&] {
                                                              // The receiver stays plugged, so the mouse now has
                                                              // two links; unplugging the cable in the next row
                                                              // leaves it the receiver to fall back on.
                                                              p.sim.plug(mouse, SimLinkKind::cable);
                                                              p.pass();
                                                            },
                                                            700));
    print("unplug the mouse's cable (cable -> receiver)", p.measure(
                                                              [&] {
                                                                p.sim.unplug(p.sim.locator(mouse, SimLinkKind::cable));
                                                                p.pass();
                                                              },
                                                              700));
    p.sim.set_asleep(mouse, true);
    // The action is empty: whatever this row reports comes from timers that fire within the 3100
    // ms.
    print("mouse falls asleep (presence check)", p.measure([] {}, 3100));
    print("mouse cable -> receiver, mouse asleep", p.measure(
                                                       [&] {
                                                         p.sim.plug(mouse, SimLinkKind::cable);
                                                         p.pass();
                                                         // This advance is part of the action, so the work of
                                                         // its timers adds to both passes in one stretch
                                                         // instead of being split by millisecond.
                                                         p.loop.advance(milliseconds(700));
                                                         p.sim.unplug(p.sim.locator(mouse, SimLinkKind::cable));
                                                         p.pass();
                                                       },
                                                       10));
    // Each write of the mouse page as it ran before (on this thread), then as
    // the page runs it now (on the mouse's worker).
    auto& mouse_device = static_cast<CTarnMouseDevice&>(*ms.device);
    // Calling this reads the recoil tables on the calling thread and returns a job that owns them
    // and refers to the mouse's link. In the worker row below, the file reading therefore still
    // counts as GUI time, while the upload does not.
    const auto recoil_job = [&mouse_device] {
      return [&link = mouse_device.command_link(), guns = ReadRecoilGuns(DeviceFolderOf(ProfileKind::mouse))] {
        return UploadRecoil(link, guns);
      };
    };
    print("change a mouse setting, asleep (GUI thread)", p.measure([&] { ms.device->WriteConfig(); }, 10));
    print("change a mouse setting, mouse asleep", p.measure([&] { mouse_device.RunConfigWrite({}); }, 10));
    print("change the mouse's lighting, asleep (GUI thread)",
          p.measure([&] { change_lighting_here(ms_lit, next_lighting(ms_lit, 3)); }, 10));
    print("change the mouse's lighting, mouse asleep",
          p.measure([&] { ms_lighting.change(next_lighting(ms_lit, 2)); }, 10));
    kb_lit.SetLightParams(next_lighting(kb_lit, 2));  // breathing: it has a same-mode form
    std::vector<CTarnUSBDevice*> both = {kb.device.get(), ms.device.get()};
    print("same-mode copy to keyboard and mouse, mouse asleep",
          p.measure([&] { lighting::CopyLightingToAll(kb_lit, both, {}, {}); }, 10));
    lighting::GameEventLighting game_events(p.loop, 1066, milliseconds(5000));
    // Selected outside measure, so the cost of selecting is not charged to the game event.
    p.manager.select_entry(&ms);
    print("game event on the mouse, mouse asleep", p.measure([&] { game_events.event(&ms_lit, 0, 3, 10); }, 10));
    // The event's own row has already advanced 10 ms, less than the 5000 ms given above; these
    // 5010 ms carry the loop past it, so the restore falls in this row.
    print("game event restore (5 s later), mouse asleep", p.measure([] {}, 5010));
    print("apply the mouse's keys, asleep (GUI thread)", p.measure([&] { mouse_device.ApplyKeyAssignment(); }, 10));
    // The empty argument picks the overload that works through the mouse's worker; the call
    // without arguments above writes on this thread.
    print("apply the mouse's keys, mouse asleep", p.measure([&] { mouse_device.ApplyKeyAssignment({}); }, 10));
    print("upload the recoil tables, asleep (GUI thread)", p.measure([&] { recoil_job()(); }, 10));
    print("upload the recoil tables, mouse asleep", p.measure([&] { mouse_device.RunDeviceJob(recoil_job(), {}); }, 10));
    print("switch the mouse's profile, asleep (GUI thread)",
          p.measure([&] { RunProfileSelection(*ms.profiles, 0, *ms.device); }, 10));
    print("switch the mouse's profile, mouse asleep",
          p.measure([&] { StartProfileSelection(*ms.profiles, 1, *ms.device, [](const SequenceOutcome&) {}); }, 10));
    print("reset the mouse's profile, asleep (GUI thread)", p.measure([&] { RunProfileReset(*ms.profiles, *ms.device); }, 10));
    print("reset the mouse's profile, mouse asleep",
          p.measure([&] { StartProfileReset(*ms.profiles, *ms.device, [](const SequenceOutcome&) {}); }, 10));
    print("mouse to its default profile, asleep (GUI thread)", p.measure([&] { RunResetToDefault(*ms.profiles, *ms.device); }, 10));
    print("mouse to its default profile, mouse asleep",
          p.measure([&] { StartResetToDefault(*ms.profiles, *ms.device, [](const SequenceOutcome&) {}); }, 10));
    // Wakes the mouse so that the last row measures the unplug with a mouse that answers again.
    p.sim.set_asleep(mouse, false);
    print("unplug the keyboard", p.measure(
                                     [&] {
                                       // The keyboard goes last because kb, keys and kb_lit refer
                                       // to its entry and device, and no row after this uses them.
                                       p.sim.unplug(p.sim.locator(keyboard, SimLinkKind::cable));
                                       p.pass();
                                     },
                                     10));
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return 0;
}

}  // namespace
}  // namespace corvane

int main() { return corvane::run(); }
