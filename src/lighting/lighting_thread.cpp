#include "lighting/lighting_thread.h"

#include "platform/log.h"

namespace corvane::lighting {

int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void LightingThread::start(Pass pass, const char* exit_text, std::chrono::milliseconds idle_wait) {
  stop();
  thread_.start([this, pass = std::move(pass), exit_text, idle_wait] {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    int ticks = 1;
    for (;;) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
      if (thread_.wait_stop(std::max(wait, std::chrono::milliseconds(0)))) break;
      const int due = pass(steady_ms(), ticks);
      if (due <= 0) {
        if (thread_.wait_stop(idle_wait)) break;
        next = Clock::now();
        ticks = 1;
        continue;
      }
      // Sleeping until the next step is due, not waking on every tick for nothing.
      ticks = due;
      next += ticks * kLightingTick;
      // After a stall (a suspended machine, a loaded core) the effect goes
      // on from now instead of racing through the missed ticks.
      const Clock::time_point now = Clock::now();
      if (next + 4 * kLightingTick < now) next = now;
    }
    log::debug(exit_text);
  });
}

StopOutcome LightingThread::stop() { return thread_.stop(kLightingStopLimit); }

}  // namespace corvane::lighting
