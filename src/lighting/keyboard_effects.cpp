// The keyboard's effects: one function per step or initialiser.
#include <algorithm>

#include "lighting/effects.h"

namespace corvane::lighting {
namespace {

constexpr uint8_t kWheelColours = 192;

// Callers pass sums of non-negative terms, since a negative value would leave a negative
// remainder. With limit 192, 190 + 7 gives 5.
uint8_t wrap_add(int value, int limit) { return static_cast<uint8_t>(value % limit); }

template <typename Fn>
void for_each_key(Fn&& fn) {
  for (size_t i = 0; i < kKeyOrderCount; ++i) fn(kKeyOrder[i]);
}

// The callers here pass the mode number, which picks the band table in decay(). They run this
// before show_intensities(), so a key just set to 255 is first shown one decay step lower.
void decay_all(EffectEngine& e, int profile) {
  auto& s = e.state();
  for_each_key([&](uint8_t k) { s.intensity[k] = decay(s.intensity[k], profile); });
}

// Every key in its colour index's colour (or the single colour) at level × intensity.
void show_intensities(EffectEngine& e) {
  auto& s = e.state();
  const uint8_t level = e.level();
  for_each_key([&](uint8_t k) { e.put(k, e.colour(s.key_colour[k]), scale(level, s.intensity[k])); });
}

// Table cells that hold no key are dropped here, so callers can pass them on unchecked.
void light_key(EffectEngine& e, uint8_t key) {
  if (!is_key(key)) return;
  e.state().intensity[key] = 255;
  e.state().key_colour[key] = e.random(kWheelColours);
}

// Column and row of a key in the column table; false when it has none.
bool find_in_columns(int key, int& column, int& row) {
  // Column and row are written only on a match; on false the caller's values stand.
  for (size_t c = 0; c < kColumns; ++c)
    for (size_t r = 0; r < kColumnRows; ++r)
      if (kColumnTable[c][r] == key) {
        column = static_cast<int>(c);
        row = static_cast<int>(r);
        return true;
      }
  return false;
}

// A front is one byte per column with bit r standing for row r. The four sets hold the same kind
// of bits and differ only in the direction they move.
uint8_t fronts_of(const EngineState& s, size_t c) { return s.front_a[c] | s.front_b[c] | s.front_c[c] | s.front_d[c]; }

void set_front_bit(EngineState& s, size_t c, uint8_t bit) {
  s.front_a[c] |= bit;
  s.front_b[c] |= bit;
  s.front_c[c] |= bit;
  s.front_d[c] |= bit;
}

// Rows 0..5 are keys; bit 6 is the row just past the board, where the
// ripples of modes 12 and 16 turn round (their re-seed looks for it), so a
// move keeps it and drops only what goes further. It never lights a key.
constexpr uint8_t kRowMask = 0x7F;

void toggle_blink(EffectEngine& e, uint8_t& index, int advance, int limit) {
  auto& s = e.state();
  const int64_t period_ms = int64_t{period_of(e.record().speed)} * 200;
  // The sentinel is tested first because subtracting the lowest int64 from the clock would
  // overflow.
  if (s.last_toggle_ms != kNotToggledYet && e.now_ms() - s.last_toggle_ms < period_ms) return;
  s.blink_on = !s.blink_on;
  s.last_toggle_ms = e.now_ms();
  // The index moves on every toggle, to dark as well as to lit, and goes back to 0 at the limit.
  const int next = index + advance;
  index = static_cast<uint8_t>(next >= limit ? 0 : next);
}

// The offsets of a key's neighbourhood, with what a press gives and a release takes.
struct Neighbour {
  int dc, dr, gain, loss;
};
// The nearest cells gain 150 and lose 15, diagonals and cells two rows away gain and lose 90, and
// cells two columns away gain 60 and lose 90. The offsets must stay symmetric: IsNearHeldKey()
// uses them from the neighbour's side to find the pressed key.
constexpr std::array<Neighbour, 12> kNeighbours = {{
    {0, -1, 150, 15}, {0, 1, 150, 15}, {-1, 0, 150, 15}, {1, 0, 150, 15},
    {0, -2, 90, 90},  {0, 2, 90, 90},  {-1, -1, 90, 90}, {-1, 1, 90, 90},
    {1, -1, 90, 90},  {1, 1, 90, 90},  {-2, 0, 60, 90},  {2, 0, 60, 90},
}};

// The sums are signed, so column 0 with offset -2 is caught before the cast to an index. Callers
// test the result with is_key().
uint8_t neighbour_key(int c, int r, const Neighbour& n) {
  const int nc = c + n.dc, nr = r + n.dr;
  if (nc < 0 || nc >= static_cast<int>(kColumns) || nr < 0 || nr >= static_cast<int>(kColumnRows)) return kNoKeyAlt;
  return kColumnTable[static_cast<size_t>(nc)][static_cast<size_t>(nr)];
}

}  // namespace

// Bands run from high to low and the first that fits is used. No band takes off more than its
// lower bound, so the result cannot pass below 0. In the fallback table 255 goes to 215, 175, 135,
// 95, 65, 35, 25, 17 and 9, then down by one: 18 steps to dark.
uint8_t decay(uint8_t v, int profile) {
  struct Band {
    uint8_t from, minus;
  };
  static constexpr std::array<Band, 5> kProfile0 = {{{128, 40}, {64, 30}, {32, 15}, {17, 8}, {1, 1}}};
  static constexpr std::array<Band, 9> kProfile21 = {
      {{144, 45}, {128, 40}, {112, 35}, {96, 30}, {80, 25}, {64, 20}, {32, 10}, {17, 5}, {1, 1}}};
  static constexpr std::array<Band, 5> kProfileOther = {{{128, 40}, {64, 30}, {32, 10}, {17, 8}, {1, 1}}};
  auto apply = [v](const auto& bands) {
    for (const Band& b : bands)
      if (v >= b.from) return static_cast<uint8_t>(v - b.minus);
    // Only 0 fits no band, and it stays 0.
    return v;
  };
  if (profile == 0) return apply(kProfile0);
  if (profile == 21) return apply(kProfile21);
  return apply(kProfileOther);
}

namespace {
constexpr std::array<bool, 256> make_key_order_set() {
  std::array<bool, 256> set{};
  for (size_t i = 0; i < kKeyOrderCount; ++i) set[kKeyOrder[i]] = true;
  return set;
}
// With 256 entries any byte is a valid index, so the lookup needs no range test and no walk
// through the key order.
constexpr std::array<bool, 256> kInKeyOrder = make_key_order_set();
}  // namespace

uint8_t IsKeyInKeyOrder(uint8_t key) { return kInKeyOrder[key] ? key : kNoKey; }

void ResetEngine(EffectEngine& e) { e.reset(); }

// --- Fronts.

void SeedFrontsAtKey(EffectEngine& e, int key) {
  // A key without a place in the column table seeds nothing.
  int c = 0, r = 0;
  if (find_in_columns(key, c, r)) set_front_bit(e.state(), static_cast<size_t>(c), static_cast<uint8_t>(1u << r));
}

// Sets intensities and colours in the state only; the buffer changes when show_intensities() runs.
// It comes before a move, so a newly seeded key lights before its front travels on.
void RenderFronts(EffectEngine& e) {
  auto& s = e.state();
  for (size_t c = 0; c < kColumns; ++c) {
    const uint8_t bits = fronts_of(s, c);
    for (size_t r = 0; r < kColumnRows; ++r) {
      const uint8_t key = kColumnTable[c][r];
      if (!(bits & (1u << r)) || !is_key(key)) continue;
      s.intensity[key] = 255;
      if (e.multicolour()) s.key_colour[key] = e.random(kWheelColours);
    }
  }
}

// Sets a and b move towards row 0, c and d away from it; a and d also move to lower columns, b and
// c to higher ones. From column 5, row 2 (0x04) in all sets, one move gives rows 1 and 3 of column
// 5 and row 2 of columns 4 and 6, so the ripple grows as a diamond.
void MoveFrontsSpreading(EffectEngine& e) {
  auto& s = e.state();
  // The copies keep the old positions. Column i reads its neighbour, which for b and c was already
  // updated in this loop; read in place, a front would run across the board in one step.
  const auto a = s.front_a, b = s.front_b, c = s.front_c, d = s.front_d;
  for (size_t i = 0; i < kColumns; ++i) {
    const uint8_t next_a = i + 1 < kColumns ? a[i + 1] : 0, next_d = i + 1 < kColumns ? d[i + 1] : 0;
    const uint8_t prev_b = i > 0 ? b[i - 1] : 0, prev_c = i > 0 ? c[i - 1] : 0;
    s.front_a[i] = static_cast<uint8_t>(((a[i] >> 1) | next_a) & kRowMask);
    s.front_d[i] = static_cast<uint8_t>(((d[i] << 1) | next_d) & kRowMask);
    s.front_b[i] = static_cast<uint8_t>(((b[i] >> 1) | prev_b) & kRowMask);
    s.front_c[i] = static_cast<uint8_t>(((c[i] << 1) | prev_c) & kRowMask);
  }
}

// Bits keep their row: d carries them to lower columns and b to higher ones, so one key sends a
// point each way along its row. The other two sets are emptied, as they would only double these. A
// point that leaves the last column is gone.
void MoveFrontsStraight(EffectEngine& e) {
  auto& s = e.state();
  const auto b = s.front_b, d = s.front_d;
  s.front_a.fill(0);
  s.front_c.fill(0);
  for (size_t i = 0; i < kColumns; ++i) {
    s.front_d[i] = static_cast<uint8_t>((i + 1 < kColumns ? d[i + 1] : 0) & kRowMask);
    s.front_b[i] = static_cast<uint8_t>((i > 0 ? b[i - 1] : 0) & kRowMask);
  }
}

// --- Modes.

void StepStatic(EffectEngine& e) {
  const uint8_t level = e.level();
  if (e.multicolour()) {
    // Ring 0 takes wheel index 138, ring 1 takes 126, down to 6 for ring 11. A further ring would
    // go below zero and be wrapped by the mask to 250.
    for (size_t i = 0; i < kRings.size(); ++i)
      for (uint8_t k : kRings[i]) e.put(k, kWheel[static_cast<size_t>(138 - 12 * static_cast<int>(i)) & 0xFF], level);
    return;
  }
  for_each_key([&](uint8_t k) { e.put(k, e.single(), level); });
}

void StepBreathing(EffectEngine& e) {
  auto& s = e.state();
  // One breath is 128 steps, and the phase stays a valid curve index. The columns' colours lie 7
  // apart, which keeps below 192 up to column 27 (189).
  s.phase = static_cast<uint8_t>(s.phase + 1 >= 128 ? 0 : s.phase + 1);
  const uint8_t level = scale(e.level(), kBreathingCurve[s.phase]);
  for (size_t c = 0; c < kColumns; ++c)
    for (uint8_t k : kColumnTable[c]) e.put(k, e.colour(static_cast<uint8_t>(7 * c)), level);
}

void StepColourCycle(EffectEngine& e) {
  auto& s = e.state();
  s.phase = step_wrap(e.up(), kWheelColours, s.phase, 1);
  const Rgb c = kWheel[s.phase];
  if (e.kind() == LightKind::keyboard)
    for_each_key([&](uint8_t k) { e.put(k, c, e.level()); });
  else
    e.fill(c, e.level());
}

// The order matters: fronts light keys at 255, then move, then everything decays, so a key just
// reached is shown at 215 and its trail fades behind it.
void StepKeySweep(EffectEngine& e) {
  RenderFronts(e);
  MoveFrontsStraight(e);
  decay_all(e, e.mode());
  show_intensities(e);
}

void StartPulseField(EffectEngine& e) {
  auto& s = e.state();
  for (size_t c = 0; c < kColumns; ++c)
    for (size_t r = 0; r < kDiagonalTable[c].size(); ++r) {
      const uint8_t k = kDiagonalTable[c][r];
      if (!is_key(k)) continue;
      // The start phases are laid out six to a column, so the diagonal table can have at most six
      // rows a column without reading into the next column's phases.
      s.key_phase[k] = kStartPhases[6 * c + r];
      s.key_colour[k] = static_cast<uint8_t>(7 * c);
    }
}

void StepPulseField(EffectEngine& e) {
  auto& s = e.state();
  const uint8_t level = e.level();
  for_each_key([&](uint8_t k) {
    // Two per step makes a pulse 96 steps long. A key that starts odd passes 191 to 193, restarts
    // at 0 and is even from then on. The new colour is drawn only at this restart.
    int phase = s.key_phase[k] + 2;
    // Start phases include odd values and 192: any phase past the curve starts again.
    if (phase >= 192) {
      phase = 0;
      s.key_colour[k] = e.random(kWheelColours);
    }
    s.key_phase[k] = static_cast<uint8_t>(phase);
    e.put(k, e.colour(s.key_colour[k]), scale(level, kPulseCurve[s.key_phase[k]]));
  });
}

void StepKeyRipple(EffectEngine& e) {
  auto& s = e.state();
  RenderFronts(e);
  MoveFrontsSpreading(e);
  decay_all(e, e.mode());
  // Each key's colour moves 7 along the wheel per step, so the fading trail changes colour with
  // age. This follows RenderFronts(), so a newly lit key's random colour is moved as well.
  for_each_key([&](uint8_t k) { s.key_colour[k] = wrap_add(s.key_colour[k] + 7, kWheelColours); });
  show_intensities(e);
}

void StepStarlight(EffectEngine& e) {
  // The six draws are independent and may repeat, so a step can light fewer than six keys.
  for (int i = 0; i < 6; ++i) light_key(e, kKeyOrder[kRandomKeys[e.random(static_cast<int>(kRandomKeys.size()))]]);
  decay_all(e, e.mode());
  show_intensities(e);
}

// Key events set the states this reads: 1 rises by 15 a step to 255, 2 falls by 5 to 0, and other
// values hold. A full fade from 255 takes 51 steps. The clamps work in int, before narrowing to a
// byte could wrap.
void StepKeyGlow(EffectEngine& e) {
  auto& s = e.state();
  for (size_t k = 0; k < kKeySlots; ++k) {
    if (s.key_state[k] == 1) s.intensity[k] = static_cast<uint8_t>(std::min(255, s.intensity[k] + 15));
    if (s.key_state[k] == 2) s.intensity[k] = static_cast<uint8_t>(std::max(0, s.intensity[k] - 5));
  }
  show_intensities(e);
}

void StepColumnRainbow(EffectEngine& e) {
  auto& s = e.state();
  if (e.multicolour()) {
    s.phase = step_wrap(e.up(), kWheelColours, s.phase, 1);
    for (size_t c = 0; c < kColumns; ++c)
      for (uint8_t k : kColumnTable[c]) e.put(k, kWheel[wrap_add(s.phase + 2 * static_cast<int>(c), 192)], e.level());
    return;
  }
  // With a single colour the phase runs over 96 positions and moves brightness instead of colour.
  // The modulo keeps phase plus column within 0..95, so only that part of the curve is read.
  s.phase = step_wrap(e.up(), 96, s.phase, 1);
  for (size_t c = 0; c < kColumns; ++c)
    for (uint8_t k : kColumnTable[c])
      e.put(k, e.single(), scale(e.level(), kPulseCurve[wrap_add(s.phase + static_cast<int>(c), 96)]));
}

void StepColumnWave(EffectEngine& e) {
  auto& s = e.state();
  // The limit is the length of the table in use: 192 wheel colours or 96 wave levels. For a single
  // colour, phase 90 and column 3 give 90 + 1 + 21 = 112, which wraps to 16.
  const int limit = e.multicolour() ? 192 : 96;
  s.phase = step_wrap(e.up(), static_cast<uint8_t>(limit), s.phase, 1);
  for (size_t c = 0; c < kColumns; ++c) {
    const uint8_t at = wrap_add(s.phase + 1 + 7 * static_cast<int>(c), limit);
    for (uint8_t k : kColumnTable[c]) {
      if (e.multicolour())
        e.put(k, kWheel[at], e.level());
      else
        e.put(k, e.single(), scale(e.level(), kWaveCurve[at]));
    }
  }
}

// A five-stage show: light one group a step, follow a path, seed a ripple, spread it, then wait
// for it to fade and start over. The stages move on by reading the intensity of chosen keys, so
// the common decay at the end has to run in every stage or the waits would not finish.
void StepShowSequence(EffectEngine& e) {
  auto& s = e.state();
  switch (s.show_stage) {
    case 0:
      for (uint8_t k : kShowGroups[s.show_count % kShowGroups.size()]) light_key(e, k);
      if (++s.show_count >= kShowGroups.size()) {
        s.show_stage = 1;
        s.show_count = 0;
      }
      break;
    case 1:
      // The path takes 31 steps; after that the stage lights nothing and waits until key 72 has
      // decayed to 0.
      if (s.show_count < 31) {
        for (uint8_t k : kShowPath[s.show_count % kShowPath.size()]) light_key(e, k);
        ++s.show_count;
      } else if (s.intensity[72] == 0) {
        s.show_stage = 2;
        s.show_count = 0;
      }
      break;
    case 2:
      SeedFrontsAtKey(e, 69);
      s.show_stage = 3;
      break;
    case 3:
      RenderFronts(e);
      MoveFrontsSpreading(e);
      // Tested before this step's decay, so key 115 is seen at 255 in the same step the ripple
      // reaches it.
      if (s.intensity[115] != 0) s.show_stage = 4;
      break;
    default:
      if (s.intensity[115] == 0) s.show_stage = 0;
      break;
  }
  decay_all(e, e.mode());
  show_intensities(e);
}

// Bit 6 is the row past the board, so the ripple starts out of sight and enters from there.
void StartColumnNineRipple(EffectEngine& e) { set_front_bit(e.state(), 9, 0x40); }

void StepColumnNineRipple(EffectEngine& e) {
  auto& s = e.state();
  const uint8_t bits = fronts_of(s, 9);
  // When the column's only front is at row 0 or just past the board, it is put back into all four
  // sets, which sends the ripple out again. Any other front in the column makes the comparison
  // fail. Repeating it on steps without a move changes nothing.
  if (bits == 0x01 || bits == 0x40) set_front_bit(s, 9, bits);
  ++s.front_steps;
  // The fronts first move on step 4 and then on every second one, while the fade below runs on
  // each step.
  if (s.front_steps > 3 && s.front_steps % 2 == 0) {
    RenderFronts(e);
    MoveFrontsSpreading(e);
  }
  decay_all(e, e.mode());
  show_intensities(e);
}

void StepKeyOrderRainbow(EffectEngine& e) {
  auto& s = e.state();
  const int limit = e.multicolour() ? 192 : 96;
  s.phase = step_wrap(e.up(), static_cast<uint8_t>(limit), s.phase, 1);
  for (size_t i = 0; i < kKeyOrderCount; ++i) {
    // Keys next to each other in the key order are 5 positions apart, so the 96-long wave repeats
    // about every 19 keys and the 192-colour wheel about every 38.
    const uint8_t at = wrap_add(s.phase + 5 * static_cast<int>(i), limit);
    if (e.multicolour())
      e.put(kKeyOrder[i], kWheel[at], e.level());
    else
      e.put(kKeyOrder[i], e.single(), scale(e.level(), kWaveCurve[at]));
  }
}

void StepRowRainbow(EffectEngine& e) {
  auto& s = e.state();
  s.phase = step_wrap(e.up(), kWheelColours, s.phase, 1);
  for (size_t r = 0; r < kColumnRows; ++r) {
    // Rows lie 24 colours apart: at phase 0, row 0 takes index 1 and row 5 takes 121.
    const Rgb c = kWheel[wrap_add(s.phase + 1 + 24 * static_cast<int>(r), 192)];
    for (size_t col = 0; col < kColumns; ++col) e.put(kColumnTable[col][r], c, e.level());
  }
}

void StartRainbowPerKey(EffectEngine& e) {
  auto& s = e.state();
  // The product is formed in int before wrapping: slot 0 gets 33 and slot 5 gets 198, wrapped to
  // 6. As 33 and 192 share the factor 3, the indexes repeat after 64 slots.
  for (size_t i = 0; i < kKeySlots; ++i) s.key_colour[i] = wrap_add(33 * static_cast<int>(i + 1), 192);
}

// Each slot advances its own index by one, so the spacing set by StartRainbowPerKey() is kept and
// has to be in place first. All slots are written, including those outside the key order.
void StepRainbowPerKey(EffectEngine& e) {
  auto& s = e.state();
  for (size_t i = 0; i < kKeySlots; ++i) {
    s.key_colour[i] = wrap_add(s.key_colour[i] + 1, 192);
    e.put(static_cast<uint8_t>(i), kWheel[s.key_colour[i]], e.level());
  }
}

void StartTopLeftRipple(EffectEngine& e) { set_front_bit(e.state(), 1, 0x01); }

void StepTopLeftRipple(EffectEngine& e) {
  auto& s = e.state();
  // The ripple turns at opposite corners: column 1, row 0, and column 22 just past the board. Both
  // tests come before the move, which would carry the front away from the corner.
  if (fronts_of(s, 1) == 0x01) set_front_bit(s, 1, 0x01);
  if (fronts_of(s, 22) == 0x40) set_front_bit(s, 22, 0x40);
  RenderFronts(e);
  MoveFrontsSpreading(e);
  decay_all(e, e.mode());
  show_intensities(e);
}

void StepFixedColour(EffectEngine& e) {
  uint8_t index = 174;
  switch (e.record().zzcc_mode) {
    case 1: index = 25; break;
    case 2: index = 70; break;
    case 3: index = 95; break;
    default: break;
  }
  for_each_key([&](uint8_t k) { e.put(k, kWheel[index], e.level()); });
}

void StepMovingRings(EffectEngine& e) {
  auto& s = e.state();
  s.phase = step_wrap(e.up(), kWheelColours, s.phase, 1);
  // Rings lie 7 colours apart, with ring 0 already 7 ahead of the phase. Ring cells outside the
  // key order are skipped and keep what the buffer holds.
  for (size_t i = 0; i < kRings.size(); ++i) {
    const Rgb c = kWheel[wrap_add(s.phase + 7 * static_cast<int>(i + 1), 192)];
    for (uint8_t k : kRings[i])
      if (IsKeyInKeyOrder(k) != kNoKey) e.put(k, c, e.level());
  }
}

// Colours stay as the buffer holds them; only the level is set, so a brightness change takes
// effect at the next step.
void StepCustomLevels(EffectEngine& e) {
  for (auto& k : e.buffer()) k.brightness = e.level();
}

void StepOff(EffectEngine& e) { e.fill({}, 0); }

void StepScreenColour(EffectEngine& e) {
  // Without a screen source the keys turn black.
  const Rgb c = e.screen() ? e.screen()->centre_colour() : Rgb{};
  for_each_key([&](uint8_t k) { e.put(k, c, e.level()); });
}

void StepBlink(EffectEngine& e) {
  auto& s = e.state();
  toggle_blink(e, s.colour_index, 16, kWheelColours);
  const Rgb c = s.blink_on ? e.colour(s.colour_index) : Rgb{};
  const uint8_t level = s.blink_on ? e.level() : 0;
  if (e.kind() == LightKind::keyboard)
    for_each_key([&](uint8_t k) { e.put(k, c, level); });
  else
    e.fill(c, level);
}

// Each step restarts the keys of one ripple at full intensity and colour index 0, then ages all
// slots. The new ring is therefore shown at intensity 250 and index 3. In multicolour mode the
// ageing shows as colour at a constant level, in single colour as a fade over 51 steps.
void StepRippleRings(EffectEngine& e) {
  auto& s = e.state();
  s.phase = step_wrap(e.up(), static_cast<uint8_t>(kRipples.size()), s.phase, 1);
  for (uint8_t k : kRipples[s.phase]) {
    if (!is_key(k)) continue;
    s.intensity[k] = 255;
    s.key_colour[k] = 0;
  }
  for (size_t k = 0; k < kKeySlots; ++k) {
    if (s.intensity[k] != 0) s.intensity[k] = static_cast<uint8_t>(std::max(0, s.intensity[k] - 5));
    // The stop at 255 is an exact comparison, reached only from multiples of 3: 0 gets there in 85
    // steps, while 254 would wrap to 1. The indexes StartRainbowPerKey() gives are multiples of 3
    // too.
    if (s.key_colour[k] != 255) s.key_colour[k] = static_cast<uint8_t>(s.key_colour[k] + 3);
  }
  for_each_key([&](uint8_t k) {
    if (e.multicolour())
      e.put(k, kWheel[s.key_colour[k]], e.level());
    else
      e.put(k, e.single(), scale(e.level(), s.intensity[k]));
  });
}

void StepFourColourBreathing(EffectEngine& e) {
  auto& s = e.state();
  s.phase = step_wrap(e.up(), 128, s.phase, 1);
  // The colour changes only as the phase comes back to 0, so a breath keeps one colour in either
  // direction.
  if (s.phase == 0) s.colour_slot = static_cast<uint8_t>(s.colour_slot >= 3 ? 0 : s.colour_slot + 1);
  const Rgb c = kFourColours[s.colour_slot % 4];
  const uint8_t level = scale(e.level(), kBreathingCurve[s.phase]);
  if (e.kind() == LightKind::keyboard)
    for_each_key([&](uint8_t k) { e.put(k, c, level); });
  else
    e.fill(c, level);
}

void StepFourColourBlink(EffectEngine& e) {
  auto& s = e.state();
  // Uses the same clock as StepBlink(), with slots 0..3 of the four-colour table in place of wheel
  // indexes.
  toggle_blink(e, s.colour_slot, 1, 4);
  const Rgb c = s.blink_on ? kFourColours[s.colour_slot % 4] : Rgb{};
  const uint8_t level = s.blink_on ? e.level() : 0;
  if (e.kind() == LightKind::keyboard)
    for_each_key([&](uint8_t k) { e.put(k, c, level); });
  else
    e.fill(c, level);
}

void StepSweep(EffectEngine& e) {
  auto& s = e.state();
  constexpr uint8_t kLast = kKeySlots - 1;
  // One table entry is lit per step. Wrapping takes a step of its own in which nothing new lights:
  // going up, phase 169 is lit, 170 only resets to 0, and entry 0 follows on the next step.
  if (e.up()) {
    if (s.phase > kLast) {
      s.phase = 0;
    } else {
      const uint8_t k = kSweepOrder[s.phase];
      if (is_key(k)) s.intensity[k] = 254;
      ++s.phase;
    }
  } else {
    // Going down the table starts again at its last entry (170 would read past it).
    if (s.phase == 0 || s.phase > kLast) {
      s.phase = kLast;
    } else {
      const uint8_t k = kSweepOrder[s.phase];
      if (is_key(k)) s.intensity[k] = 254;
      --s.phase;
    }
  }
  decay_all(e, e.mode());
  show_intensities(e);
}

void StartTwinkle(EffectEngine& e) {
  auto& s = e.state();
  for (size_t c = 0; c < kColumns; ++c) {
    // Start phases fall by 8 from one column to the next and by 35 from row to row, so neighbours
    // twinkle out of step. Column 0 begins 192, 157, 122, 87, 52, 17.
    int a = 192 - 8 * static_cast<int>(c);
    for (uint8_t k : kDiagonalTable[c]) {
      if (is_key(k)) {
        s.second_phase[k] = static_cast<uint8_t>(a);
        s.key_colour[k] = static_cast<uint8_t>(7 * c);
      }
      // Done for cells without a key as well, so a phase depends on position alone. Below 35 the
      // value wraps upward: 17 becomes 175.
      a = a < 35 ? a + 158 : a - 35;
    }
  }
}

void StepTwinkle(EffectEngine& e) {
  auto& s = e.state();
  for_each_key([&](uint8_t k) {
    // One per step makes a cycle of 192 steps, twice as long as that of StepPulseField(). A seed
    // of 192 becomes 193 and restarts at 0 on the first step.
    int phase = s.second_phase[k] + 1;
    // Phases seeded at 192 or more start again like one that reaches 192.
    if (phase >= 192) {
      phase = 0;
      s.key_colour[k] = e.random(kWheelColours);
    }
    s.second_phase[k] = static_cast<uint8_t>(phase);
    e.put(k, e.colour(s.key_colour[k]), scale(e.level(), kPulseCurve[s.second_phase[k]]));
  });
}

// --- Key events.

void OnGlowKeyEvent(EffectEngine& e, int key, int action) {
  auto& s = e.state();
  // The action is stored as the state StepKeyGlow() reads, 1 to rise and 2 to fall. The key must
  // be a valid slot, since it is used as an index directly. Each event sets full intensity and a
  // new colour, so a release fades from 255.
  s.key_state[static_cast<size_t>(key)] = static_cast<uint8_t>(action);
  s.intensity[static_cast<size_t>(key)] = 255;
  s.key_colour[static_cast<size_t>(key)] = e.random(kWheelColours);
}

// Tells whether a key has to stay lit because it or a neighbour is held. The excepted key is the
// one being released, which is still marked as held when this is asked.
bool IsNearHeldKey(const EffectEngine& e, int key, int except) {
  const auto& s = e.state();
  // A key that is itself still held stays lit too.
  if (key != except && s.held[static_cast<size_t>(key)]) return true;
  int c = 0, r = 0;
  if (!find_in_columns(key, c, r)) return false;
  for (const Neighbour& n : kNeighbours) {
    const uint8_t k = neighbour_key(c, r, n);
    if (is_key(k) && k != except && s.held[k]) return true;
  }
  return false;
}

// Action 1 is a press; any other value is handled as a release. key_state drives the rise and fall
// in StepKeyGlow(), while held records which keys are down, so that overlapping neighbourhoods do
// not darken each other.
void OnNeighbourhoodKeyEvent(EffectEngine& e, int key, int action) {
  auto& s = e.state();
  int c = 0, r = 0;
  if (!find_in_columns(key, c, r)) return;
  const auto self = static_cast<size_t>(key);
  if (action == 1) {
    s.key_state[self] = 1;
    s.held[self] = 1;
    s.intensity[self] = 255;
    for (const Neighbour& n : kNeighbours) {
      const uint8_t k = neighbour_key(c, r, n);
      if (!is_key(k)) continue;
      // From 0, a nearest neighbour jumps to 150 and then, in state 1, climbs by 15 a step to 255
      // in 7 steps.
      s.intensity[k] = static_cast<uint8_t>(std::min(255, s.intensity[k] + n.gain));
      s.key_state[k] = 1;
    }
    return;
  }
  for (const Neighbour& n : kNeighbours) {
    const uint8_t k = neighbour_key(c, r, n);
    // A neighbour within reach of another held key is left rising. Otherwise it drops at once and
    // then fades: a nearest one at 255 goes to 240 and needs 48 more steps, a diagonal one goes to
    // 165 and needs 33.
    if (!is_key(k) || IsNearHeldKey(e, k, key)) continue;
    s.intensity[k] = static_cast<uint8_t>(std::max(0, s.intensity[k] - n.loss));
    s.key_state[k] = 2;
  }
  // The released key itself keeps rising while a neighbour is held. Its held mark is cleared last,
  // which is why the tests above pass it as the exception.
  if (!IsNearHeldKey(e, key, key)) s.key_state[self] = 2;
  s.held[self] = 0;
}

}  // namespace corvane::lighting
