/*
 * Plays a fixed round of simulated device events over and over on a thread of its own, which lives
 * exactly as long as the object. Each step waits its delay, prints its line and then acts; the
 * waits add up to 19 seconds a round. Destroying the object cuts the current wait short and joins
 * the thread, so nothing touches the simulator or the stream afterwards.
 */
#include "cli/demo_script.h"

#include <functional>
#include <vector>

#include "sim/sim_backend.h"

namespace corvane::cli {

// The thread may enter run() before the constructor returns, so thread_ has to stay the last
// member, after the mutex, condition variable and flag it uses.
DemoScript::DemoScript(SimBackend& sim, std::ostream& out) : sim_(sim), out_(out), thread_([this] { run(); }) {}

DemoScript::~DemoScript() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stop_cv_.notify_all();
  thread_.join();
}

void DemoScript::run() {
  // The demo devices were plugged first: keyboard, mouse, pad.
  const SimDeviceId keyboard = sim_.device_of(sim_.locator(0, SimLinkKind::cable));
  const SimDeviceId mouse = sim_.device_of(sim_.locator(1, SimLinkKind::receiver));
  struct Step {
    int after_ms;
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Step> steps = {
      {2000, "the keyboard's Esc key is pressed and released",
       [&] {
         sim_.emit_sync(keyboard, 0x0500);
         sim_.emit_sync(keyboard, 0x0600);
       }},
      {1500, "the keyboard's settings change on the device", [&] { sim_.emit_sync(keyboard, 0x0401); }},
      {1500, "the keyboard switches to on-board profile 2", [&] { sim_.switch_onboard_profile(keyboard, 2); }},
      {2000, "the mouse falls asleep", [&] { sim_.set_asleep(mouse, true); }},
      {4000, "the mouse wakes up", [&] { sim_.set_asleep(mouse, false); }},
      {4000, "the keyboard's cable is pulled (its receiver is plugged)",
       [&] {
         sim_.plug(keyboard, SimLinkKind::receiver);
         sim_.unplug(sim_.locator(keyboard, SimLinkKind::cable));
       }},
      {4000, "the keyboard's cable is plugged back in", [&] { sim_.plug(keyboard, SimLinkKind::cable); }},
  };
  for (;;) {
    for (const Step& step : steps) {
      std::unique_lock lock(mutex_);
      if (stop_cv_.wait_for(lock, std::chrono::milliseconds(step.after_ms), [&] { return stop_; })) return;
      // Released before acting, so the destructor can set stop_ while a step runs; join() then
      // waits for that step to finish.
      lock.unlock();
      out_ << "demo: " << step.what << std::endl;
      step.act();
    }
  }
}

}  // namespace corvane::cli
