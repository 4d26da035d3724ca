// Game events from other programs ("Game_Start", "Game_End", "Game_Kill",
// "Game_Death"): each sets the lighting mode of the device shown now, and a
// one-shot timer takes that device back to its saved mode some time after
// the last event, even when another device is shown by then.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/main_loop.h"
#include "profile/profile_kind.h"
#include "profile/profile_records.h"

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
};

// What an event's arguments make of a device's lighting record: mode
// `lparam`, and for wparam 0 the current mode (1..20, else 1) saved as the
// one to return to. Refused arguments leave the record as it was.
struct GameEventChange {
  GameEventStatus status = GameEventStatus::applied;
  LightInfoRecord record;
};
GameEventChange GameEventRecord(const LightInfoRecord& current, int wparam, int lparam, std::size_t mode_count);

class GameEventLighting {
 public:
  // Told of a device whose lighting record changed (its page, other programs).
  using Changed = std::function<void(LitDevice&)>;
  // Told of each settings write's result (an event's or a restore's) when
  // the write ends: on the main loop for a device that writes on its worker
  // (a mouse), never for one that went away meanwhile.
  using Written = std::function<void(LitDevice&, int result)>;

  GameEventLighting(MainLoop& loop, int timer_id, std::chrono::milliseconds restore_delay);
  ~GameEventLighting();
  GameEventLighting(const GameEventLighting&) = delete;
  GameEventLighting& operator=(const GameEventLighting&) = delete;

  void set_changed(Changed changed) { changed_ = std::move(changed); }
  void set_written(Written written) { written_ = std::move(written); }
  // Told of a write that failed, with the record the device held before it
  // (the one it still has), after `written`.
  using Failed = std::function<void(LitDevice&, int result, const LightInfoRecord& held)>;
  void set_failed(Failed failed) { failed_ = std::move(failed); }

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
  // The record goes to the profile, the running effect and the device.
  void store_and_write(LitDevice& device, const LightInfoRecord& record, bool restoring);

  MainLoop& loop_;
  int timer_id_;
  std::chrono::milliseconds delay_;
  LitDevice* target_ = nullptr;
  Changed changed_;
  Written written_;
  Failed failed_;
  // A write's result arriving after this object is gone is dropped.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace corvane::lighting
