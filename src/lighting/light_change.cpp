#include "lighting/light_change.h"

#include "device/result_codes.h"

namespace corvane::lighting {
namespace {
constexpr int kSettleTimer = 1;
}

void LightChangeWriter::store(const LightInfoRecord& record, bool keep_same_mode) {
  // Steps after the first of a change not yet written keep what the device
  // had before that first step.
  if (!pending_) held_ = device_.GetLightParams();
  if (!keep_same_mode) device_.command_link().set_same_mode(0);
  device_.SetLightParams(record);
  device_.ApplyProfile();
}

void LightChangeWriter::save_and_write() {
  device_.SaveProfile();
  device_.RunConfigWrite([this, alive = std::weak_ptr<char>(alive_), held = held_](int result) {
    if (alive.expired()) return;
    if (written_) written_(result);
    if (failed_ && result != result::kSuccess) failed_(result, held);
  });
}

void LightChangeWriter::change(const LightInfoRecord& record, bool keep_same_mode) {
  loop_.stop_timer(this, kSettleTimer);
  store(record, keep_same_mode);  // a drag still waiting was never written: held stays from before it
  pending_ = false;
  save_and_write();
}

void LightChangeWriter::preview(const LightInfoRecord& record) {
  store(record, false);
  pending_ = true;
  loop_.start_timer(this, kSettleTimer, kLightSettleTime, [this] { commit(); });
}

bool LightChangeWriter::commit() {
  loop_.stop_timer(this, kSettleTimer);
  if (!pending_) return false;
  pending_ = false;
  save_and_write();
  return true;
}

}  // namespace corvane::lighting
