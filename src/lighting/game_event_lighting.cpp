/*
 * Switches a device's lighting mode on a game event and puts the saved mode back when a timer runs
 * out. An event's arguments become a new record, which is stored, applied and written before the
 * timer is started. The restore takes the same store-and-write path, so both report through the
 * same callbacks. The device owed a restore is kept as a plain pointer, so cancel() has to run
 * before that device goes away.
 */
#include "lighting/game_event_lighting.h"

#include "device/result_codes.h"
#include "lighting/lit_device.h"
#include "platform/log.h"
#include "profile/device_lists.h"
#include "profile/json_file.h"

namespace corvane::lighting {

// The list is read from its file on each call, so the three-argument event() costs one read per
// event.
std::size_t ModeListLength(ProfileKind kind) {
  DeviceLists lists;
  ReadModeList(lists, JsonFile::Read(ModeListPath()), KindInfo(kind).type_index);
  return lists.mode_values.size();
}

GameEventLighting::GameEventLighting(MainLoop& loop, int timer_id, std::chrono::milliseconds restore_delay)
    : loop_(loop), timer_id_(timer_id), delay_(restore_delay) {}

GameEventLighting::~GameEventLighting() { cancel(); }

LitDevice* GameEventLighting::pending() const { return loop_.timer_active(this, timer_id_) ? target_ : nullptr; }

void GameEventLighting::cancel() {
  loop_.stop_timer(this, timer_id_);
  target_ = nullptr;
}

GameEventOutcome GameEventLighting::event(LitDevice* device, int wparam, int lparam) {
  if (device == nullptr) return {GameEventStatus::no_device};
  return event(device, wparam, lparam, ModeListLength(device->profile_kind()));
}

GameEventChange GameEventRecord(const LightInfoRecord& current, int wparam, int lparam, std::size_t mode_count) {
  // A wrong wparam or mode is refused whole: no change and no restore later,
  // so a stray message cannot rewrite a device's settings.
  if (wparam < 0 || wparam > 2) return {GameEventStatus::bad_wparam, current};
  // With 20 modes, lparam 0 to 19 passes; a list length of 0 refuses every mode.
  if (lparam < 0 || static_cast<std::size_t>(lparam) >= mode_count) return {GameEventStatus::bad_mode, current};
  LightInfoRecord record = current;
  // From mode 7, arguments (0, 3) save 7 and set 3; a following (1, 5) sets 5 and still returns to
  // 7. A current mode of 25 is outside the range and is saved as 1.
  if (wparam == 0) record.old_mode = record.mode >= 1 && record.mode <= 20 ? record.mode : 1;
  record.mode = static_cast<uint8_t>(lparam);
  return {GameEventStatus::applied, record};
}

GameEventOutcome GameEventLighting::event(LitDevice* device, int wparam, int lparam, std::size_t mode_count) {
  if (device == nullptr) return {GameEventStatus::no_device};
  const GameEventChange change = GameEventRecord(device->GetLightParams(), wparam, lparam, mode_count);
  if (change.status != GameEventStatus::applied) return {change.status};
  store_and_write(*device, change.record, false);
  if (changed_) changed_(*device);

  // A restore still due for another device happens now, before this one's starts.
  if (target_ != nullptr && target_ != device && loop_.timer_active(this, timer_id_)) restore();
  // Set after the restore above, which clears target_ and stops the timer.
  target_ = device;
  loop_.start_timer(this, timer_id_, delay_, [this] { restore(); });
  return {GameEventStatus::applied};
}

void GameEventLighting::restore() {
  loop_.stop_timer(this, timer_id_);
  LitDevice* device = target_;
  // Cleared before the write and the callbacks, so a new event raised from one of them keeps the
  // target it sets.
  target_ = nullptr;
  if (device == nullptr) return;
  LightInfoRecord record = device->GetLightParams();
  record.mode = record.old_mode;
  store_and_write(*device, record, true);
  if (changed_) changed_(*device);
}

void GameEventLighting::store_and_write(LitDevice& device, const LightInfoRecord& record, bool restoring) {
  // Taken before the new record goes in, since a failed write reports what the device held until
  // then.
  const LightInfoRecord held = device.GetLightParams();
  device.command_link().set_same_mode(0);
  device.SetLightParams(record);
  device.SaveProfile();
  device.ApplyProfile();
  // The result may come after this object is gone, so the weak pointer is tested before any member
  // is read. The log line above that test uses captured values only.
  device.RunConfigWrite([this, alive = std::weak_ptr<char>(alive_), &device, restoring, held](int written) {
    if (restoring && written != result::kSuccess) log::debug("游戏灯光恢复 write result " + std::to_string(written));
    if (alive.expired()) return;
    if (written_) written_(device, written);
    if (failed_ && written != result::kSuccess) failed_(device, written, held);
  });
}

}  // namespace corvane::lighting
