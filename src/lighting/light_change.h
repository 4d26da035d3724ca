// How a lighting change made by the user reaches the device: the record is
// stored (device and profile), the effect restarts from it so the page shows
// it at once, the profile file is saved and the settings block written.
// While a slider is dragged the file and the block wait until the value
// settles, so the device gets the final value once and not every step.
#pragma once

#include <chrono>

#include "lighting/lit_device.h"
#include "platform/main_loop.h"

namespace corvane::lighting {

// The pause after the last dragged step before the value is written.
inline constexpr std::chrono::milliseconds kLightSettleTime{250};

class LightChangeWriter {
 public:
  LightChangeWriter(LitDevice& device, MainLoop& loop) : device_(device), loop_(loop) {}
  ~LightChangeWriter() { loop_.stop_timers(this); }
  LightChangeWriter(const LightChangeWriter&) = delete;
  LightChangeWriter& operator=(const LightChangeWriter&) = delete;

  // The whole change at once; returns the block write's result. The device
  // stops following same-mode lighting unless `keep_same_mode` (the
  // keyboard's sub-mode choice keeps it).
  int change(const LightInfoRecord& record, bool keep_same_mode = false);
  // A step of a drag: stored and shown now, saved and written after
  // kLightSettleTime without another step, or at commit().
  void preview(const LightInfoRecord& record);
  // Saves and writes what a drag left waiting; the block write's result, or
  // 1 when nothing waited.
  int commit();
  bool pending() const { return pending_; }

 private:
  void store(const LightInfoRecord& record, bool keep_same_mode);
  int save_and_write();

  LitDevice& device_;
  MainLoop& loop_;
  bool pending_ = false;
};

}  // namespace corvane::lighting
