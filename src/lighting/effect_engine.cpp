/*
 * Runs the lighting effects of one device through functions looked up by kind and mode. apply()
 * stores the record and, when the effect has to restart, resets and seeds the state; step() then
 * lets the mode's function draw from that state. Key and click reports come in between the steps,
 * in the modes that react to them. A mode without a table row is not drawn by step().
 */
#include "lighting/effect_engine.h"

#include "lighting/effects.h"
#include "lighting/mode_tables.h"

namespace corvane::lighting {

EffectEngine::EffectEngine(LightKind kind, size_t buffer_length, uint32_t seed)
    : kind_(kind), buffer_(buffer_length), rng_(seed) {}

void EffectEngine::reset() {
  // Put aside because the fresh EngineState would clear them. The colour buffer is not touched.
  const auto groups = s_.groups;
  s_ = EngineState{};
  s_.groups = groups;
  s_.last_toggle_ms = kNotToggledYet;
}

void EffectEngine::apply(const LightInfoRecord& record) {
  // Worked out before record_ is overwritten, since it compares the old mode with the new one.
  const bool changed = !applied_ || record.mode != record_.mode || (kind_ == LightKind::keyboard && record.mode == 19);
  record_ = record;
  applied_ = true;
  if (changed) {
    reset();
    if (kind_ == LightKind::keyboard) {
      const ModeRow* row = mode_row(kind_, record_.mode);
      (row && row->init ? row->init : StartRainbowPerKey)(*this);
    } else {
      ClearEffectBuffers(*this);
      // The mouse's marquee starts with one lit group.
      if (kind_ == LightKind::mouse) s_.groups[0] = 1;
    }
  }
  if (kind_ == LightKind::keyboard && record_.mode == 24) s_.key_colour.fill(0);
  // Comes after the initialiser and also when the mode stayed the same, so a phase set by an
  // initialiser does not last.
  s_.phase = 0;
}

bool EffectEngine::has_effect() const { return mode_row(kind_, record_.mode) != nullptr; }

int EffectEngine::threshold() const {
  const ModeRow* row = mode_row(kind_, record_.mode);
  if (row == nullptr) return 0;
  const size_t speed = record_.speed < 6 ? record_.speed : 5;  // steps past the table take its last entry
  return row->thresholds ? (*row->thresholds)[speed] : period_of(record_.speed);
}

void EffectEngine::step(int64_t now_ms) {
  // Stored first, because effects read the time through now_ms().
  now_ms_ = now_ms;
  if (const ModeRow* row = mode_row(kind_, record_.mode)) row->step(*this);
}

void EffectEngine::key_event(int key, int action) {
  if (kind_ != LightKind::keyboard || key < 0 || static_cast<size_t>(key) >= kKeySlots) return;
  if (action != 1 && action != 2) return;
  switch (record_.mode) {
    case 4:
    case 6:
      if (action == 1) SeedFrontsAtKey(*this, key);
      break;
    case 8:
      OnGlowKeyEvent(*this, key, action);
      break;
    case 25:
      OnNeighbourhoodKeyEvent(*this, key, action);
      break;
    default:
      break;
  }
}

void EffectEngine::click_all() {
  if (kind_ != LightKind::mouse || record_.mode != 6) return;
  for (size_t i = 0; i < buffer_.size() && i < kKeySlots; ++i) {
    s_.key_state[i] = 1;
    s_.intensity[i] = 255;
    // A wheel index from 0 to 191, which colour() uses only with multicolour.
    s_.key_colour[i] = random(192);
  }
}

}  // namespace corvane::lighting
