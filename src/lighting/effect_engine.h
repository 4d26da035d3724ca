// The software lighting engine of one device: its running record, its effect
// state and its key colour buffer. Each call of step() computes one step of
// the current mode into the buffer; apply() restarts the effect. Not locked:
// the device's lighting runtime serialises every call.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "device/led_colour.h"
#include "lighting/lighting_tables.h"
#include "profile/profile_records.h"

namespace corvane::lighting {

using KeyColour = LedColour;  // red, green, blue, level

enum class LightKind : uint8_t { keyboard, mouse, pad, headset };

// Music band values for the keyboard's music mode. Each step takes the
// values stored since the last one and leaves zeros, so a step without new
// data sees silence.
class MusicBands {
 public:
  virtual ~MusicBands() = default;
  virtual std::array<int32_t, 25> take() { return {}; }
};

// The average colour of the square at the screen's centre (screen-colour
// mode). Black without a screen to sample.
class ScreenSampler {
 public:
  virtual ~ScreenSampler() = default;
  virtual Rgb centre_colour() { return {}; }
};

// Byte step with wrap-around: up adds and wraps to 0 at `limit`; down
// subtracts and wraps to limit − step.
constexpr uint8_t step_wrap(bool up, uint8_t limit, uint8_t value, uint8_t step) {
  if (up) {
    const int v = value + step;
    return v < limit ? static_cast<uint8_t>(v) : 0;
  }
  const uint8_t v = static_cast<uint8_t>(value - step);
  return v < limit ? v : static_cast<uint8_t>(limit - step);
}

// Decay of a key's intensity by profile (0, 21, or any other).
uint8_t decay(uint8_t v, int profile);

// Level of a brightness step; steps past the table take its last level.
constexpr uint8_t level_of(uint8_t brightness) { return kLevels[brightness < kLevels.size() ? brightness : 5]; }
constexpr uint8_t period_of(uint8_t speed) { return kPeriods[speed < kPeriods.size() ? speed : 5]; }
constexpr uint8_t scale(uint8_t level, uint8_t value) { return static_cast<uint8_t>((level * value) >> 8); }

struct EngineState {
  uint8_t phase = 0;
  uint8_t colour_slot = 0;   // four-colour effects
  uint8_t colour_index = 0;  // whole-device colour index (blink, breathing)
  bool blink_on = false;
  int64_t last_toggle_ms = 0;
  std::array<uint8_t, kKeySlots> intensity{};
  std::array<uint8_t, kKeySlots> key_colour{};  // colour index per key
  std::array<uint8_t, kKeySlots> key_state{};   // 0 idle, 1 rising or held, 2 falling
  std::array<uint8_t, kKeySlots> held{};
  std::array<uint8_t, kKeySlots> key_phase{};     // pulse field
  std::array<uint8_t, kKeySlots> second_phase{};  // twinkle
  std::array<uint8_t, kColumns> front_a{}, front_b{}, front_c{}, front_d{};
  uint32_t front_steps = 0;
  std::array<uint8_t, kColumns> groups{};  // group bytes of the small devices
  uint8_t pass_counter = 0;               // every-second-step counter of the small devices
  uint8_t show_stage = 0;                 // show sequence (mode 11)
  uint32_t show_count = 0;
  uint8_t music_slot = 0;                  // band slot of the split-row and falling-dot styles
  std::array<uint8_t, kColumns> music_dots{};  // falling-dot style: a dot falls in the column
};

class EffectEngine {
 public:
  // The buffer holds max(key count, LED count) entries.
  EffectEngine(LightKind kind, size_t buffer_length, uint32_t seed = 1);

  LightKind kind() const { return kind_; }
  const LightInfoRecord& record() const { return record_; }
  // Takes a new record; when the mode changed (always for keyboard mode 19,
  // and on the first call) the effect state is reset and the mode's
  // initialiser seeds it.
  void apply(const LightInfoRecord& record);
  // Changes the record without restarting the effect.
  void set_record(const LightInfoRecord& record) { record_ = record; }

  // Whether the current mode has a built-in effect (else the custom sequence runs).
  bool has_effect() const;
  // Passes between two steps at the current speed.
  int threshold() const;
  // One step of the current mode. `now_ms` is the steady clock in ms.
  void step(int64_t now_ms);

  // A key reported by the keyboard: 1 press, 2 release. Modes without key
  // reactions ignore it.
  void key_event(int key, int action);
  // The wired mouse's click report in its glow mode: every LED lights.
  void click_all();

  // The keyboard's engine reset: phase, fronts, intensities, colour indices,
  // second phases and music state to 0.
  void reset();

  std::span<KeyColour> buffer() { return buffer_; }
  std::span<const KeyColour> buffer() const { return buffer_; }
  EngineState& state() { return s_; }
  const EngineState& state() const { return s_; }

  void set_music_bands(MusicBands* bands) { music_ = bands; }
  // The keyboard's music style and its colours.
  void set_audio_record(const AudioLightInfoRecord& record) { audio_ = record; }
  const AudioLightInfoRecord& audio_record() const { return audio_; }
  void set_screen_sampler(ScreenSampler* sampler) { screen_ = sampler; }

  // --- Helpers for the effects (lighting/*_effects.cpp).
  uint8_t level() const { return level_of(record_.brightness); }
  bool multicolour() const { return record_.multicolor != 0; }
  bool up() const { return record_.direction != 0; }
  Rgb single() const { return {record_.red, record_.green, record_.blue}; }
  // Wheel entry `index` with multicolour, else the single colour.
  Rgb colour(uint8_t index) const { return multicolour() ? kWheel[index] : single(); }
  void put(uint8_t key, Rgb c, uint8_t level) {
    if (is_key(key) && key < buffer_.size()) buffer_[key] = {c.red, c.green, c.blue, level};
  }
  void fill(Rgb c, uint8_t level) {
    for (auto& k : buffer_) k = {c.red, c.green, c.blue, level};
  }
  uint8_t random(int n) { return static_cast<uint8_t>(rng_() % static_cast<uint32_t>(n)); }
  ScreenSampler* screen() const { return screen_; }
  MusicBands* music() const { return music_; }
  int64_t now_ms() const { return now_ms_; }
  int mode() const { return record_.mode; }

 private:
  LightKind kind_;
  LightInfoRecord record_;
  bool applied_ = false;
  EngineState s_;
  std::vector<KeyColour> buffer_;
  std::minstd_rand rng_;
  MusicBands* music_ = nullptr;
  AudioLightInfoRecord audio_;
  ScreenSampler* screen_ = nullptr;
  int64_t now_ms_ = 0;
};

}  // namespace corvane::lighting
