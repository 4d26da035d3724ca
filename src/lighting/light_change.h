// How a lighting change made by the user reaches the device: the record is
// stored (device and profile), the effect restarts from it so the page shows
// it at once, the profile file is saved and the settings block written.
// While a slider is dragged the file and the block wait until the value
// settles, so the device gets the final value once and not every step.
// The block is written where the device writes it: a mouse behind its
// receiver waits up to 10 s per question when it sleeps, so it writes on its
// worker and the result comes back through the main loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "lighting/lit_device.h"
#include "platform/main_loop.h"

namespace corvane::lighting {

// The pause after the last dragged step before the value is written.
inline constexpr std::chrono::milliseconds kLightSettleTime{250};

class LightChangeWriter {
 public:
  // Told of each settings write's result when the write ends (on the main
  // loop for a device that writes on its worker), unless the writer is gone.
  using Written = std::function<void(int result)>;

  LightChangeWriter(LitDevice& device, MainLoop& loop) : device_(device), loop_(loop) {}
  ~LightChangeWriter() { loop_.stop_timers(this); }
  LightChangeWriter(const LightChangeWriter&) = delete;
  LightChangeWriter& operator=(const LightChangeWriter&) = delete;

  void set_written(Written written) { written_ = std::move(written); }
  // Told of a write that failed, with the record the device held before the
  // change (the one it still has), after `written`.
  using Failed = std::function<void(int result, const LightInfoRecord& held)>;
  void set_failed(Failed failed) { failed_ = std::move(failed); }

  // The whole change at once: stored, shown, saved, and the block write
  // started. The device stops following same-mode lighting unless
  // `keep_same_mode` (the keyboard's sub-mode choice keeps it).
  void change(const LightInfoRecord& record, bool keep_same_mode = false);
  // A step of a drag: stored and shown now, saved and written after
  // kLightSettleTime without another step, or at commit().
  void preview(const LightInfoRecord& record);
  // Saves and writes what a drag left waiting; false when nothing waited.
  bool commit();
  bool pending() const { return pending_; }

 private:
  void store(const LightInfoRecord& record, bool keep_same_mode);
  void save_and_write();

  LitDevice& device_;
  MainLoop& loop_;
  bool pending_ = false;
  LightInfoRecord held_;  // the device's record before the change being made
  Written written_;
  Failed failed_;
  // A result arriving after the writer is gone is dropped.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace corvane::lighting
