#include "lighting/light_change.h"

namespace corvane::lighting {
namespace {
constexpr int kSettleTimer = 1;
}

void LightChangeWriter::store(const LightInfoRecord& record, bool keep_same_mode) {
  if (!keep_same_mode) device_.command_link().set_same_mode(0);
  device_.SetLightParams(record);
  device_.ApplyProfile();
}

void LightChangeWriter::save_and_write() {
  device_.SaveProfile();
  device_.RunConfigWrite([this, alive = std::weak_ptr<char>(alive_)](int result) {
    if (!alive.expired() && written_) written_(result);
  });
}

void LightChangeWriter::change(const LightInfoRecord& record, bool keep_same_mode) {
  loop_.stop_timer(this, kSettleTimer);
  pending_ = false;
  store(record, keep_same_mode);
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
