// Game events from other programs ("Game_Start", "Game_End", "Game_Kill",
// "Game_Death"): each sets the lighting mode of the device shown now, and a
// one-shot timer takes that device back to its saved mode some time after
// the last event, even when another device is shown by then.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/main_loop.h"
#include "profile/profile_kind.h"

namespace corvane {
class LitDevice;
}

namespace corvane::lighting {

// How many modes the kind's shipped mode list has (0 without one).
std::size_t ModeListLength(ProfileKind kind);

enum class GameEventStatus {
  applied,    // the mode changed; the restore timer runs
  no_device,  // no device to change: nothing changed
  bad_wparam, // wparam not 0, 1 or 2: nothing changed, no restore
  bad_mode,   // lparam not a position of the device's mode list: nothing changed
};

struct GameEventOutcome {
  GameEventStatus status = GameEventStatus::no_device;
  int write_result = 0;  // the settings write's result when applied
};

class GameEventLighting {
 public:
  // Told of a device whose lighting record changed (its page, other programs).
  using Changed = std::function<void(LitDevice&)>;

  GameEventLighting(MainLoop& loop, int timer_id, std::chrono::milliseconds restore_delay);
  ~GameEventLighting();
  GameEventLighting(const GameEventLighting&) = delete;
  GameEventLighting& operator=(const GameEventLighting&) = delete;

  void set_changed(Changed changed) { changed_ = std::move(changed); }

  // Mode `lparam` for `device`; wparam 0 also saves the current mode (1..20,
  // else 1) as the one to return to. `mode_count` is the length of the
  // device's mode list.
  GameEventOutcome event(LitDevice* device, int wparam, int lparam, std::size_t mode_count);
  GameEventOutcome event(LitDevice* device, int wparam, int lparam);

  // The device the running timer will restore; nullptr when none runs.
  LitDevice* pending() const;
  // Forgets the device (it is going away): the timer stops.
  void cancel();

 private:
  void restore();

  MainLoop& loop_;
  int timer_id_;
  std::chrono::milliseconds delay_;
  LitDevice* target_ = nullptr;
  Changed changed_;
};

}  // namespace corvane::lighting
