// The effects of mice, mouse pads and headsets: their few LEDs, in groups.
#include <algorithm>

#include "lighting/effects.h"

namespace corvane::lighting {
namespace {

// Pads and headsets share one group table; the mouse has its own.
const std::array<LedGroup, 7>& groups_of(const EffectEngine& e) {
  return e.kind() == LightKind::mouse ? kMouseGroups : kPairGroups;
}

// put drops an LED index outside the buffer, so a group may name LEDs that a device lacks.
void put_group(EffectEngine& e, const LedGroup& g, Rgb c, uint8_t level) {
  for (uint8_t i = 0; i < g.count; ++i) e.put(g.leds[i], c, level);
}

// Black for an LED outside the buffer. Until a group is redrawn, this is its colour from the step
// before.
Rgb colour_at(const EffectEngine& e, uint8_t led) {
  const auto b = e.buffer();
  if (led >= b.size()) return {};
  return {b[led].red, b[led].green, b[led].blue};
}

// The intensity that decides whether groups keep their colour: the first
// LED's going one way, the last one's (the mouse's LED 6) the other.
uint8_t leading_intensity(const EffectEngine& e) {
  const auto& s = e.state();
  if (e.up()) return s.intensity[0];
  const size_t last = e.kind() == LightKind::mouse ? 6 : e.buffer().size() - 1;
  return s.intensity[last];
}

// The colour of a group in the marquee and the glow: the wheel at the
// running phase, which keeps each group's 12 more.
Rgb running_colour(EffectEngine& e, uint8_t first_led, uint8_t leading) {
  auto& s = e.state();
  if (!e.multicolour()) return e.single();
  // Moves on by 12 at each multicolour call, even when the wheel is not used afterwards. The byte
  // wraps at 256 and the remainder keeps the index below 192: 250 + 12 gives 6, and a phase of 200
  // gives entry 8.
  s.phase = static_cast<uint8_t>(s.phase + 12);
  // While the leading LED is lit, a group keeps the colour it has in the buffer; at intensity 0 it
  // takes a new one from the wheel.
  return leading != 0 ? colour_at(e, first_led) : kWheel[s.phase % 192];
}

// True on every second call (the pad's and headset's slower marking).
bool second_pass(EffectEngine& e) {
  auto& s = e.state();
  // The counter is 0 after a reset, so the first true comes on the third call, then on the fifth
  // and the seventh.
  const bool due = s.pass_counter >= 2;
  if (due) s.pass_counter = 0;
  ++s.pass_counter;
  return due;
}

}  // namespace

// Fades one intensity by a single decay; the effects below pass their mode as the profile. An
// index past the array is ignored.
void StepKeyReaction(EffectEngine& e, size_t led, int profile) {
  auto& s = e.state();
  if (led < s.intensity.size()) s.intensity[led] = decay(s.intensity[led], profile);
}

// Sets full intensity where the group byte is non-zero and leaves the other entries to fade. The
// mouse goes through 9 entries, whatever the length of its buffer.
void MarkKeyReactions(EffectEngine& e) {
  auto& s = e.state();
  const size_t n = e.kind() == LightKind::mouse ? 9 : std::min(e.buffer().size(), s.groups.size());
  for (size_t i = 0; i < n; ++i)
    if (s.groups[i] != 0) s.intensity[i] = 255;
}

// Argument 1 moves the bytes towards higher indices, other values towards lower ones, and the byte
// pushed out comes in at the other end: {1,0,0} becomes {0,1,0} or {0,0,1}.
void RotateColumnBuffer(EffectEngine& e, size_t count, int argument) {
  auto& g = e.state().groups;
  count = std::min(count, g.size());
  if (count < 2) return;
  if (argument == 1)
    std::rotate(g.begin(), g.begin() + static_cast<long>(count) - 1, g.begin() + static_cast<long>(count));
  else
    std::rotate(g.begin(), g.begin() + 1, g.begin() + static_cast<long>(count));
}

// reset() keeps the group bytes, so clearing them as well takes this call.
void ClearEffectBuffers(EffectEngine& e) {
  e.state().intensity.fill(0);
  e.state().groups.fill(0);
}

// A wave that needs only the phase: the place of an LED or group in the table follows from the
// phase and its index. With multicolour the wheel gives colours at one level; otherwise the curve
// scales the level of the single colour.
void EffectAux1(EffectEngine& e) {
  auto& s = e.state();
  const uint8_t level = e.level();
  const bool multi = e.multicolour();
  if (e.kind() == LightKind::headset) {
    // In steps of 3 the headset runs through the 96 curve entries in 32 steps, where the other
    // kinds take 96.
    s.phase = multi ? step_wrap(e.up(), 192, s.phase, 1) : step_wrap(e.up(), 96, s.phase, 3);
    for (size_t i = 0; i < e.buffer().size(); ++i) {
      const auto led = static_cast<uint8_t>(i);
      if (multi)
        e.put(led, kWheel[(s.phase + 1 + 16 * i) % 192], level);
      else
        e.put(led, e.single(), scale(level, kWaveCurve[(s.phase + 10 * i) % 96]));
    }
    return;
  }
  s.phase = step_wrap(e.up(), multi ? 192 : 96, s.phase, 1);
  auto colour_of = [&](size_t n) -> std::pair<Rgb, uint8_t> {
    if (multi) return {kWheel[(s.phase + 1 + 7 * n) % 192], level};
    return {e.single(), scale(level, kWaveCurve[(s.phase + 1 + 7 * n) % 96])};
  };
  if (e.kind() == LightKind::mouse) {
    for (size_t g = 0; g < kMouseGroups.size(); ++g) {
      const auto [c, l] = colour_of(g);
      put_group(e, kMouseGroups[g], c, l);
    }
    return;
  }
  for (size_t i = 0; i < e.buffer().size(); ++i) {
    const auto [c, l] = colour_of(i);
    e.put(static_cast<uint8_t>(i), c, l);
  }
}

void EffectAux2(EffectEngine& e) {
  auto& s = e.state();
  s.phase = step_wrap(e.up(), 192, s.phase, 1);
  if (e.kind() == LightKind::mouse) {
    // Marking comes before the rotation, so the turned bytes first count at the next marking.
    MarkKeyReactions(e);
    RotateColumnBuffer(e, s.groups.size(), e.up() ? 1 : 0);
  } else if (second_pass(e)) {
    MarkKeyReactions(e);
    RotateColumnBuffer(e, 8, e.up() ? 0 : 1);
  }
  const auto& groups = groups_of(e);
  for (size_t g = 0; g < groups.size(); ++g) {
    // The order matters: the colour is read from the buffer before put_group overwrites it, and a
    // group just marked has had one decay when it shows.
    StepKeyReaction(e, g, e.mode());
    const Rgb c = running_colour(e, groups[g].leds[0], leading_intensity(e));
    put_group(e, groups[g], c, scale(e.level(), s.intensity[g]));
  }
}

void EffectAux3(EffectEngine& e) {
  auto& s = e.state();
  const size_t n = std::min(e.buffer().size(), s.intensity.size());
  if (e.kind() == LightKind::mouse) {
    for (size_t i = 0; i < n; ++i) {
      if (s.key_state[i] == 1) {
        // Climbs by 15 a step, 17 steps from dark to 255, and state 2 then falls at the same rate.
        // An LED that is already at 255 in state 1 turns to falling after one step.
        s.intensity[i] = static_cast<uint8_t>(std::min(255, s.intensity[i] + 15));
        if (s.intensity[i] == 255) s.key_state[i] = 2;
      } else if (s.key_state[i] == 2) {
        s.intensity[i] = static_cast<uint8_t>(std::max(0, s.intensity[i] - 15));
      }
      e.put(static_cast<uint8_t>(i), e.colour(s.key_colour[i]), scale(e.level(), s.intensity[i]));
    }
    return;
  }
  s.phase = step_wrap(e.up(), 192, s.phase, 1);
  if (second_pass(e)) {
    MarkKeyReactions(e);
    // Turns the whole array and in the mouse's sense, unlike the first 8 bytes that EffectAux2
    // turns for these kinds.
    RotateColumnBuffer(e, s.groups.size(), e.up() ? 1 : 0);
  }
  for (size_t i = 0; i < n; ++i) {
    StepKeyReaction(e, i, e.mode());
    const Rgb c = running_colour(e, static_cast<uint8_t>(i), leading_intensity(e));
    e.put(static_cast<uint8_t>(i), c, scale(e.level(), s.intensity[i]));
  }
}

void StepDeviceBreathing(EffectEngine& e) {
  auto& s = e.state();
  s.phase = step_wrap(e.up(), 128, s.phase, 1);
  // The colour changes when the phase comes back to 0, so one colour lasts 128 steps.
  if (s.phase == 0) s.colour_index = static_cast<uint8_t>(s.colour_index + 16 > 192 ? 0 : s.colour_index + 16);
  e.fill(e.colour(s.colour_index), scale(e.level(), kBreathingCurve[s.phase]));
}

// Drawn again at each step, so a record given to set_record shows without a restart.
void StepDeviceStatic(EffectEngine& e) { e.fill(e.single(), e.level()); }

}  // namespace corvane::lighting
