/*
 * Computes one colour per effect step and sends it to all keys of the devices that follow
 * same-mode lighting. The thread begun by start() calls pass(), which picks those devices, moves
 * the effect on once enough passes are counted, then writes the stored colour. One mutex guards
 * setting, device list and effect state, so a change takes hold between passes.
 */
#include "lighting/same_mode_lighting.h"

#include <algorithm>

#include "device/device_kinds.h"
#include "device/usb_device.h"
#include "lighting/effect_engine.h"

namespace corvane::lighting {

void SameModeLighting::set_setting(const SameModeSetting& setting) {
  std::lock_guard lock(mutex_);
  setting_ = setting;
}

// pass() uses these pointers only while it holds the mutex, so once this returns the replaced ones
// are no longer used here.
void SameModeLighting::set_devices(std::vector<CTarnUSBDevice*> devices) {
  std::lock_guard lock(mutex_);
  devices_ = std::move(devices);
}

bool SameModeLighting::pass(int64_t now_ms) {
  std::lock_guard lock(mutex_);
  std::vector<CTarnUSBDevice*> following;
  for (CTarnUSBDevice* d : devices_)
    if (d->command_link().connected() && d->command_link().same_mode() != 0) following.push_back(d);
  if (following.empty()) return false;
  // Between effect steps only the counter moves and the last colour_ is sent again.
  if (++counter_ >= period_of(setting_.speed)) {
    counter_ = 0;
    const uint8_t level = level_of(setting_.brightness);
    const Rgb single{setting_.red, setting_.green, setting_.blue};
    auto pick = [&](uint8_t index) { return setting_.multicolour ? kWheel[index] : single; };
    Rgb c{};
    uint8_t l = 0;
    switch (setting_.type) {
      case SameModeType::breathing:
        phase_ = step_wrap(setting_.direction != 0, 128, phase_, 1);
        if (setting_.multicolour && phase_ < 2) colour_index_ = static_cast<uint8_t>((colour_index_ + 16) % 192);
        c = pick(colour_index_);
        l = scale(level, kBreathingCurve[phase_]);
        break;
      case SameModeType::fixed:
        c = single;
        l = level;
        break;
      case SameModeType::blink:
        // Tested only on an effect step; a period of 3 needs 600 ms between toggles.
        if (now_ms - last_toggle_ms_ >= int64_t{period_of(setting_.speed)} * 200) {
          on_ = !on_;
          last_toggle_ms_ = now_ms;
          // Both edges advance the colour, so lit phases lie 28 entries apart until the wrap: 178
          // + 14 reaches 192 and gives 0.
          colour_index_ = static_cast<uint8_t>(colour_index_ + 14 >= 192 ? 0 : colour_index_ + 14);
        }
        c = on_ ? pick(colour_index_) : Rgb{};
        l = on_ ? level : 0;
        break;
      case SameModeType::cycle:
        colour_index_ = static_cast<uint8_t>(colour_index_ + 1 >= 192 ? 0 : colour_index_ + 1);
        c = kWheel[colour_index_];
        l = level;
        break;
      // c and l keep their zeros, so black is sent rather than nothing.
      case SameModeType::off:
        break;
    }
    colour_ = {c.red, c.green, c.blue, l};
  }
  for (CTarnUSBDevice* d : following) {
    const int keys = std::max(d->key_count(), d->led_count());
    for (int k = 0; k < keys; ++k) d->SetLedColour(static_cast<size_t>(k), colour_);
  }
  return true;
}

void SameModeLighting::start() {
  thread_.start([this](int64_t now, int) { return pass(now) ? 1 : 0; }, "同步灯光线程设定退出", kSameModeIdleWait);
}

StopOutcome SameModeLighting::stop() { return thread_.stop(); }

}  // namespace corvane::lighting
