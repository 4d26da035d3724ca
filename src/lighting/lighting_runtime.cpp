/*
 * Keeps one device's effect engine, custom sequence and key overrides in step under a single
 * mutex. apply loads all three at once; pass then advances either the engine or the sequence and
 * lets the overrides write last, on top of the same buffer. The other methods change or copy that
 * buffer between passes. The mutex is not recursive, so code already holding it must not call back
 * into these methods.
 */
#include "lighting/lighting_runtime.h"

#include <algorithm>

namespace corvane::lighting {

LightingRuntime::LightingRuntime(LightKind kind, size_t buffer_length, uint32_t seed)
    : length_(buffer_length), engine_(kind, buffer_length, seed) {}

bool LightingRuntime::apply(const LightInfoRecord& record, const std::vector<LightListEntry>& overrides,
                            std::vector<LedEffectStep> steps, int64_t now_ms) {
  std::lock_guard lock(mutex_);
  // Compared before engine_.apply, which hands the engine the new record. Mode 19 counts as a
  // restart even when it was already running.
  const bool restarted = engine_.record().mode != record.mode || record.mode == 19;
  engine_.apply(record);
  overrides_.load(overrides, length_, now_ms);
  sequence_.load(std::move(steps), now_ms);
  return restarted;
}

int LightingRuntime::pass(int64_t now_ms, int ticks) {
  std::lock_guard lock(mutex_);
  counter_ += ticks;
  if (engine_.has_effect()) {
    if (counter_ >= engine_.threshold()) {
      engine_.step(now_ms);
      counter_ = 0;
    }
  } else {
    sequence_.run_pass(engine_.buffer(), engine_.record().speed, now_ms);
  }
  overrides_.run(engine_.buffer(), now_ms);
  if (overrides_.size() != 0 || !engine_.has_effect()) return 1;
  // With threshold 8 and the counter just reset this returns 8; the next pass then arrives with
  // ticks = 8 and steps at once. The minimum of 1 covers threshold 0, since LightingThread reads 0
  // as an idle pass.
  return std::max(1, engine_.threshold() - counter_);
}

void LightingRuntime::key_event(int key, int action) {
  std::lock_guard lock(mutex_);
  engine_.key_event(key, action);
}

void LightingRuntime::click_all() {
  std::lock_guard lock(mutex_);
  engine_.click_all();
}

void LightingRuntime::set_key_colour(size_t index, KeyColour colour) {
  std::lock_guard lock(mutex_);
  if (index < length_) engine_.buffer()[index] = colour;
}

KeyColour LightingRuntime::key_colour(size_t index) const {
  std::lock_guard lock(mutex_);
  return index < length_ ? engine_.buffer()[index] : KeyColour{};
}

void LightingRuntime::set_colours(std::span<const Rgb> colours) {
  std::lock_guard lock(mutex_);
  auto buffer = engine_.buffer();
  for (size_t i = 0; i < colours.size() && i < buffer.size(); ++i) {
    buffer[i].red = colours[i].red;
    buffer[i].green = colours[i].green;
    buffer[i].blue = colours[i].blue;
  }
}

std::vector<KeyColour> LightingRuntime::snapshot() const {
  std::lock_guard lock(mutex_);
  // The buffer belongs to the engine, so it is copied while the lock is held.
  const auto b = engine_.buffer();
  return {b.begin(), b.end()};
}

void LightingRuntime::snapshot_into(std::vector<KeyColour>& out) const {
  std::lock_guard lock(mutex_);
  const auto b = engine_.buffer();
  out.assign(b.begin(), b.end());
}

LightInfoRecord LightingRuntime::record() const {
  std::lock_guard lock(mutex_);
  return engine_.record();
}

void LightingRuntime::set_music_bands(MusicBands* bands) {
  std::lock_guard lock(mutex_);
  engine_.set_music_bands(bands);
}

void LightingRuntime::set_screen_sampler(ScreenSampler* sampler) {
  std::lock_guard lock(mutex_);
  engine_.set_screen_sampler(sampler);
}

}  // namespace corvane::lighting
