// What a device's lighting thread runs: the effect engine stepped on tick
// counts, the custom sequence in the modes without an effect, and the
// per-key overrides after every pass. Every call takes the device's light
// lock, so the thread, the user-interface thread (apply, frame output), the
// sync thread's key events and the same-mode thread never race on the key
// colour buffer or the effect state.
#pragma once

#include <mutex>
#include <span>
#include <vector>

#include "lighting/custom_sequence.h"
#include "lighting/effect_engine.h"
#include "lighting/key_overrides.h"

namespace corvane::lighting {

class LightingRuntime {
 public:
  LightingRuntime(LightKind kind, size_t buffer_length, uint32_t seed = 1);

  // The apply step: the record (restarting the effect when the mode
  // changed), the overrides and the custom sequence's steps. True when the
  // effect restarted.
  bool apply(const LightInfoRecord& record, const std::vector<LightListEntry>& overrides,
             std::vector<LedEffectStep> steps, int64_t now_ms);
  // One pass of the lighting thread, `ticks` ticks after the previous one.
  // Returns how many ticks pass before the next pass has something to do
  // (1 while overrides or a custom sequence run every pass).
  int pass(int64_t now_ms, int ticks = 1);
  void key_event(int key, int action);
  void click_all();

  // Runs `fn` on the engine under the light lock (the device's effect operations).
  template <typename Fn>
  auto with_engine(Fn&& fn) {
    std::lock_guard lock(mutex_);
    return fn(engine_);
  }

  void set_key_colour(size_t index, KeyColour colour);
  KeyColour key_colour(size_t index) const;
  // Colours (level unchanged) for key slots 0..n-1, as a custom group loads them.
  void set_colours(std::span<const Rgb> colours);
  std::vector<KeyColour> snapshot() const;
  // The same into `out`, whose storage is reused (the frame output's 5 ms tick).
  void snapshot_into(std::vector<KeyColour>& out) const;
  LightInfoRecord record() const;
  size_t buffer_length() const { return length_; }
  void set_music_bands(MusicBands* bands);
  void set_screen_sampler(ScreenSampler* sampler);

 private:
  mutable std::mutex mutex_;
  size_t length_;
  EffectEngine engine_;
  KeyOverrides overrides_;
  CustomSequence sequence_;
  int counter_ = 0;
};

}  // namespace corvane::lighting
