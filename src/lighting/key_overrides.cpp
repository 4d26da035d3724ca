/*
 * Draws each list entry over its key slot after a lighting pass. Loading copies the entries and
 * gives each a fresh running state at the same index; each run advances those states and writes
 * the buffer. Breathing and cycling count passes, so their pace depends on how often run() is
 * called, while blinking follows the clock passed in. An unknown type leaves the slot as the
 * effect drew it.
 */
#include "lighting/key_overrides.h"

#include <algorithm>

namespace corvane::lighting {
namespace {

KeyColour colour_at(const LightListEntry& e, uint8_t index, uint8_t level) {
  const Rgb c = e.multicolor ? kWheel[index] : Rgb{e.red, e.green, e.blue};
  return {c.red, c.green, c.blue, level};
}

}  // namespace

void KeyOverrides::load(const std::vector<LightListEntry>& entries, size_t buffer_length, int64_t now_ms) {
  entries_.assign(entries.begin(), entries.begin() + static_cast<long>(std::min(entries.size(), buffer_length)));
  running_.assign(entries_.size(), Running{});
  for (size_t i = 0; i < entries_.size(); ++i) {
    // A period of 3 toggles every 600 ms. The state starts off and is timed from now_ms, so a
    // blinking key stays dark for one period first.
    running_[i].blink_period_ms = int64_t{period_of(entries_[i].speed)} * 200;
    running_[i].cycle_period = period_of(entries_[i].speed);
    running_[i].last_toggle_ms = now_ms;
  }
}

void KeyOverrides::run(std::span<KeyColour> buffer, int64_t now_ms) {
  const size_t n = std::min(entries_.size(), buffer.size());
  for (size_t i = 0; i < n; ++i) {
    const LightListEntry& e = entries_[i];
    Running& r = running_[i];
    const uint8_t level = level_of(e.brightness);
    // Every entry's blink clock runs, whatever its type.
    if (now_ms - r.last_toggle_ms >= r.blink_period_ms) {
      r.on = !r.on;
      r.last_toggle_ms = now_ms;
      // Breathing and cycling move the colour index themselves, so only a blink moves it here. It
      // runs 0, 14, 28 up to 182, then returns to 0 because 196 is past 191.
      if (e.mode == static_cast<uint8_t>(OverrideType::blink))
        r.colour_index = static_cast<uint8_t>(r.colour_index + 14 > 191 ? 0 : r.colour_index + 14);
    }
    switch (static_cast<OverrideType>(e.mode)) {
      case OverrideType::breathing: {
        // An entry not present leaves the effect's colour in the slot.
        if (!e.present) break;
        // At speed 2 the phase grows by 6 to 126 in 21 passes; the next, 132, has the top bit set
        // and restarts the breath with a new colour. The curve is thus read at 0..127 only.
        r.phase = static_cast<uint8_t>(r.phase + e.speed + 4);
        if (r.phase & 0x80) {
          r.phase = 0;
          // The colour index starts again at the end of the wheel.
          r.colour_index = static_cast<uint8_t>(r.colour_index + 1 >= 192 ? 0 : r.colour_index + 1);
        }
        buffer[i] = colour_at(e, r.colour_index, scale(level, kBreathingCurve[r.phase]));
        break;
      }
      case OverrideType::fixed:
        buffer[i] = {e.red, e.green, e.blue, level};
        break;
      case OverrideType::cycle:
        if (!e.present) break;
        // A period of 0 steps on every pass.
        if (++r.counter >= r.cycle_period) {
          r.counter = 0;
          r.colour_index = static_cast<uint8_t>(r.colour_index >= 191 ? 0 : r.colour_index + 1);
        }
        buffer[i] = {kWheel[r.colour_index].red, kWheel[r.colour_index].green, kWheel[r.colour_index].blue, level};
        break;
      case OverrideType::blink:
        buffer[i] = r.on ? colour_at(e, r.colour_index, level) : KeyColour{};
        break;
      case OverrideType::off:
        buffer[i] = {};
        break;
      default:
        break;
    }
  }
}

}  // namespace corvane::lighting
