// The seven music styles of the keyboard's music mode. Each step takes the
// band values stored since the last one; a key is lit (intensity 255), fades
// by a decay profile, or rests in the background colour.
#include <algorithm>
#include <numeric>

#include "lighting/effects.h"
#include "lighting/music/music_levels.h"

namespace corvane::lighting {
namespace {

using music::level_of_band;
using Bands = std::array<int32_t, 25>;

constexpr uint8_t kWheelColours = 192;
constexpr int kLastColumn = static_cast<int>(kColumns) - 1;

uint8_t wheel_index(int value) { return static_cast<uint8_t>(value % kWheelColours); }

uint8_t column_key(int c, int r) {
  if (c < 0 || c > kLastColumn || r < 0 || r >= static_cast<int>(kColumnRows)) return kNoKey;
  return kColumnTable[static_cast<size_t>(c)][static_cast<size_t>(r)];
}

// Band values summed in consecutive groups, each sum divided by 3.
template <size_t N>
std::array<int32_t, N> grouped(const Bands& v, const std::array<int, N>& sizes) {
  std::array<int32_t, N> out{};
  size_t at = 0;
  for (size_t g = 0; g < N; ++g) {
    int64_t sum = 0;
    for (int i = 0; i < sizes[g]; ++i) sum += v[at++];
    out[g] = static_cast<int32_t>(sum / 3);
  }
  return out;
}

class Painter {
 public:
  explicit Painter(EffectEngine& e)
      : e_(e), s_(e.state()), a_(e.audio_record()), level_(e.level()),
        bk_{a_.bk_red, a_.bk_green, a_.bk_blue}, fg_{a_.fg_red, a_.fg_green, a_.fg_blue} {}

  uint8_t intensity(uint8_t key) const { return is_key(key) ? s_.intensity[key] : 0; }
  // A missing key counts as faded.
  bool faded(uint8_t key) const { return intensity(key) < 10; }
  void light(uint8_t key) {
    if (is_key(key)) s_.intensity[key] = 255;
  }
  void fade(uint8_t key, int profile) {
    if (is_key(key)) s_.intensity[key] = decay(s_.intensity[key], profile);
  }
  // Foreground at level × intensity while the key glows, else the
  // background at the plain level. True when shown in the foreground.
  bool show(uint8_t key, uint8_t wheel) {
    if (!is_key(key)) return false;
    if (s_.intensity[key] > 9) {
      e_.put(key, a_.seven_color ? kWheel[wheel] : fg_, scale(level_, s_.intensity[key]));
      return true;
    }
    e_.put(key, bk_, level_);
    return false;
  }
  void show_wheel(uint8_t key, uint8_t wheel) {
    if (is_key(key)) e_.put(key, kWheel[wheel], scale(level_, s_.intensity[key]));
  }

 private:
  EffectEngine& e_;
  EngineState& s_;
  const AudioLightInfoRecord& a_;
  uint8_t level_;
  Rgb bk_, fg_;
};

// Column bars: a loud band lights its column from the bottom up.
void ColumnBars(EffectEngine& e, const Bands& v) {
  auto& s = e.state();
  Painter p(e);
  s.phase = step_wrap(e.up(), kWheelColours, s.phase, 1);
  for (int c = 0; c <= kLastColumn; ++c) {
    const int h = (level_of_band(v[static_cast<size_t>(c)]) + 100) * 6 / 600;
    const uint8_t wheel = wheel_index(s.phase + 10 * (c + 1));
    for (int r = 0; r < static_cast<int>(kColumnRows); ++r) {
      const uint8_t key = column_key(c, r);
      if (r >= h)
        p.light(key);
      else if (r == 0 || p.faded(column_key(c, r - 1)))
        p.fade(key, 21);
      p.show(key, wheel);
    }
  }
}

// Split rows: a bar from the left (columns 0..8) and one from the right (9..22) per row.
void SplitRows(EffectEngine& e, const Bands& v) {
  auto& s = e.state();
  Painter p(e);
  s.phase = step_wrap(e.up(), kWheelColours, s.phase, 1);
  s.music_slot = step_wrap(e.up(), 25, s.music_slot, 1);
  int slot = s.music_slot;
  for (int r = 0; r < static_cast<int>(kColumnRows); ++r) {
    slot += 3;
    if (slot >= 25) slot -= 25;
    const int hl = (level_of_band(v[static_cast<size_t>(slot)]) + 100) * 12 / 600;
    const int hr = (level_of_band(v[static_cast<size_t>(2 * r + 1)]) + 100) * 12 / 600;
    for (int c = 0; c <= 8; ++c) {
      const uint8_t key = column_key(c, r);
      if (c < hl)
        p.light(key);
      else if (p.faded(column_key(c - 1, r)))
        p.fade(key, 21);
      p.show(key, wheel_index(s.phase + 7 * (c + 1)));
    }
    for (int c = kLastColumn; c >= 9; --c) {
      const uint8_t key = column_key(c, r);
      if (c - 9 > 12 - hr)
        p.light(key);
      else if (c > 20 || p.faded(column_key(c + 1, r)))
        p.fade(key, 21);
      p.show(key, wheel_index(s.phase + 7 * (c + 1)));
    }
  }
}

// Beat ripple: beats (from the band values, see AudioLevels) start fronts
// that spread over the keys.
void BeatRipple(EffectEngine& e) {
  auto& s = e.state();
  Painter p(e);
  RenderFronts(e);
  MoveFrontsSpreading(e);
  for (size_t i = 0; i < kKeyOrderCount; ++i) {
    const uint8_t key = kKeyOrder[i];
    p.fade(key, 21);
    s.key_colour[key] = wheel_index(s.key_colour[key] + 9);
    p.show(key, s.key_colour[key]);
  }
}

// Rings around the centre: the louder, the more rings light and the faster
// the colours turn.
void Rings(EffectEngine& e, const Bands& v) {
  auto& s = e.state();
  Painter p(e);
  int total = 0;
  for (int32_t b : v) total += level_of_band(b);
  const int L = total / 25 * 20 / 600;
  s.phase = step_wrap(e.up(), kWheelColours, s.phase, static_cast<uint8_t>(L));
  for (size_t i = 0; i < kRings.size(); ++i) {
    const uint8_t wheel = wheel_index(s.phase + 9 * static_cast<int>(i + 1));
    for (uint8_t key : kRings[i]) {
      if (static_cast<int>(i) < 20 - L)
        p.light(key);
      else
        p.fade(key, 0);
      p.show_wheel(key, wheel);
    }
  }
}

// Falling dots: one dot at a time falls down each column from the band's height.
void FallingDots(EffectEngine& e, const Bands& v) {
  auto& s = e.state();
  Painter p(e);
  for (int c = 0; c <= kLastColumn; ++c) {
    const size_t band = static_cast<size_t>((s.music_slot + 1 + c) % 25);
    const int h = (level_of_band(v[band]) + 100) * 6 / 600;
    auto& dot = s.music_dots[static_cast<size_t>(c)];
    if (p.faded(column_key(c, 5))) dot = 0;
    for (int r = 0; r < static_cast<int>(kColumnRows); ++r)
      if (r == 0 || p.intensity(column_key(c, r - 1)) < 5) p.fade(column_key(c, r), 21);
    for (int r = h; r < static_cast<int>(kColumnRows) && dot == 0; ++r) {
      const uint8_t key = column_key(c, r);
      if (!is_key(key)) continue;
      p.light(key);
      dot = 1;
    }
    for (int r = 0; r < static_cast<int>(kColumnRows); ++r) {
      const uint8_t key = column_key(c, r);
      if (is_key(key)) p.show(key, s.key_colour[key]);
    }
  }
}

// Row bars from the left, one band group per row (the lowest bands at the bottom).
void RowBars(EffectEngine& e, const Bands& v) {
  auto& s = e.state();
  Painter p(e);
  const auto groups = grouped(v, std::array<int, 6>{2, 3, 3, 4, 5, 7});
  for (int r = 0; r < static_cast<int>(kColumnRows); ++r) {
    const int x = level_of_band(groups[static_cast<size_t>(5 - r)]);
    const int L = 23 - (x * 23 + 2300) / 600;
    for (int c = kLastColumn; c >= 0; --c) {
      const uint8_t key = column_key(c, r);
      if (c <= L)
        p.light(key);
      else if (c > 20 || p.faded(column_key(c + 1, r)))
        p.fade(key, 21);
      p.show(key, wheel_index(s.phase + 3 * (c + 1)));
    }
  }
}

// Alternating row bars: even rows grow from the left, odd rows from the right.
void AlternatingRowBars(EffectEngine& e, const Bands& v) {
  auto& s = e.state();
  Painter p(e);
  const auto groups = grouped(v, std::array<int, 6>{2, 2, 3, 4, 5, 5});
  for (int r = 0; r < static_cast<int>(kColumnRows); ++r) {
    const int L = level_of_band(groups[static_cast<size_t>(r)]) * 23 / 600;
    int wheel = s.phase;
    auto paint = [&](int c, bool lit, bool may_fade) {
      const uint8_t key = column_key(c, r);
      if (lit)
        p.light(key);
      else if (may_fade)
        p.fade(key, 21);
      if (p.show(key, wheel_index(wheel))) wheel = wheel_index(wheel + 2);
    };
    if (r % 2 == 0)
      for (int c = 0; c <= kLastColumn; ++c) paint(c, c < L, c < 2 || p.faded(column_key(c - 1, r)));
    else
      for (int c = kLastColumn; c >= 0; --c) paint(c, c > 23 - L, c > 20 || p.faded(column_key(c + 1, r)));
  }
}

}  // namespace

void StepMusic(EffectEngine& e) {
  const Bands v = e.music() != nullptr ? e.music()->take() : Bands{};
  switch (e.audio_record().audio_mode) {
    case 1: SplitRows(e, v); break;
    case 2: BeatRipple(e); break;
    case 3: Rings(e, v); break;
    case 4: FallingDots(e, v); break;
    case 5: RowBars(e, v); break;
    case 6: AlternatingRowBars(e, v); break;
    default: ColumnBars(e, v); break;
  }
}

}  // namespace corvane::lighting
