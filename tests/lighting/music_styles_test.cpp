// The keyboard's music styles, stepped on fixed band values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lighting/effect_engine.h"
#include "lighting/effects.h"

namespace corvane::lighting {
namespace {

constexpr Rgb kBackground{1, 2, 3};
constexpr Rgb kForeground{200, 100, 50};

// Hands every step the same band values, as a steady sound would.
struct SteadyBands : MusicBands {
  std::array<int32_t, 25> take() override {
    ++taken;
    const auto out = values;
    if (once) values = {};
    return out;
  }
  std::array<int32_t, 25> values{};
  bool once = false;
  int taken = 0;
};

struct MusicKeyboard {
  explicit MusicKeyboard(int style, int32_t value = 0, bool wheel = false) {
    LightInfoRecord r;
    r.mode = 21;
    r.brightness = 5;
    r.direction = 1;
    AudioLightInfoRecord a;
    a.audio_mode = static_cast<uint8_t>(style);
    a.bk_red = kBackground.red, a.bk_green = kBackground.green, a.bk_blue = kBackground.blue;
    a.fg_red = kForeground.red, a.fg_green = kForeground.green, a.fg_blue = kForeground.blue;
    a.seven_color = wheel;
    engine.set_audio_record(a);
    engine.apply(r);
    bands.values.fill(value);
    engine.set_music_bands(&bands);
  }
  KeyColour key(uint8_t k) const { return engine.buffer()[k]; }
  uint8_t intensity(uint8_t k) const { return engine.state().intensity[k]; }
  bool lit(uint8_t k) const { return intensity(k) == 255; }
  int lit_keys() const {
    int n = 0;
    for (size_t i = 0; i < kKeyOrderCount; ++i) n += lit(kKeyOrder[i]);
    return n;
  }
  bool shows_background(uint8_t k) const { return key(k) == KeyColour{kBackground.red, kBackground.green, kBackground.blue, 255}; }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step(0);
  }
  SteadyBands bands;
  EffectEngine engine{LightKind::keyboard, kKeySlots};
};

uint8_t at(int column, int row) { return kColumnTable[static_cast<size_t>(column)][static_cast<size_t>(row)]; }

TEST(MusicStyles, SilenceLightsNothingInTheBarAndRingStyles) {
  // Silence: x = 600 everywhere, so column bars get h = 7, row bars L = −3, rings L = 20.
  for (int style : {0, 3, 4, 5}) {
    MusicKeyboard kb(style, 0);
    kb.steps(3);
    EXPECT_EQ(kb.lit_keys(), 0) << "style " << style;
    EXPECT_EQ(kb.bands.taken, 3) << "every step takes the values";
    if (style != 3) {
      EXPECT_TRUE(kb.shows_background(49)) << "style " << style << ": the background at the plain level";
    }
  }
}

TEST(MusicStyles, LoudBandsLightWhatTheStyleSays) {
  struct Case {
    int style;
    int32_t value;
    std::vector<std::pair<int, int>> lit;    // (column, row)
    std::vector<std::pair<int, int>> unlit;
  };
  const std::vector<Case> cases = {
      // x = 0: h = 1, rows 1..5 of every column light, row 0 does not.
      {0, 2000, {{2, 1}, {2, 5}, {16, 1}}, {{2, 0}, {9, 0}}},
      // x = 300: h = 4, rows 4 and 5 only.
      {0, 1000, {{2, 4}, {12, 5}}, {{2, 3}, {2, 0}}},
      // Groups of 2..7 values over 3: the bottom row's 2 × 2000 / 3 gives x = 200 and
      // columns 0..12; the top row's 7 × 2000 / 3 is past 2000 (x = 500) and lights none.
      {5, 2000, {{2, 5}, {12, 5}}, {{13, 5}, {2, 0}}},
      // Loud rings: every ring of the table lights.
      {3, 2000, {{9, 2}, {2, 0}, {16, 3}}, {}},
      // Past 2000 a band counts as x = 500: h = 6, no row.
      {0, 1 << 30, {}, {{2, 5}, {9, 1}}},
      // Falling dots: one dot per column, at row h = 1.
      {4, 2000, {{2, 1}, {10, 1}}, {{2, 0}, {2, 2}, {2, 5}}},
  };
  for (const Case& c : cases) {
    MusicKeyboard kb(c.style, c.value);
    kb.steps(1);
    for (auto [col, row] : c.lit) EXPECT_TRUE(kb.lit(at(col, row))) << "style " << c.style << " v " << c.value << " at " << col << "," << row;
    for (auto [col, row] : c.unlit) EXPECT_FALSE(kb.lit(at(col, row))) << "style " << c.style << " v " << c.value << " at " << col << "," << row;
  }
}

TEST(MusicStyles, LitKeysShowTheForegroundOrTheWheel) {
  MusicKeyboard plain(0, 2000);
  plain.steps(1);
  EXPECT_EQ(plain.key(at(2, 5)), (KeyColour{kForeground.red, kForeground.green, kForeground.blue, scale(255, 255)}));
  MusicKeyboard wheel(0, 2000, true);
  wheel.steps(1);
  // Phase 1 after one step up; column 2 takes wheel entry 1 + 10 × 3.
  EXPECT_EQ(wheel.key(at(2, 5)), (KeyColour{kWheel[31].red, kWheel[31].green, kWheel[31].blue, scale(255, 255)}));
}

TEST(MusicStyles, AStepWithoutNewValuesSeesSilenceAndKeysFadeFromTheTop) {
  MusicKeyboard kb(0, 2000);
  kb.bands.once = true;
  kb.steps(1);
  ASSERT_TRUE(kb.lit(at(2, 1)));
  kb.steps(1);  // silence now: nothing lit; row 1 fades under the dark row 0, row 2 waits under row 1
  EXPECT_EQ(kb.intensity(at(2, 1)), 210) << "255 − 45 (decay profile 21)";
  EXPECT_EQ(kb.intensity(at(2, 2)), 255) << "the key above still glows";
  kb.steps(100);
  EXPECT_EQ(kb.lit_keys(), 0);
  EXPECT_TRUE(kb.shows_background(at(2, 5))) << "everything fades back to the background";
}

TEST(MusicStyles, BeatRippleSpreadsFromThePressedKey) {
  MusicKeyboard kb(2, 2000);
  kb.steps(2);
  EXPECT_EQ(kb.lit_keys(), 0) << "band values alone start nothing in this style";
  SeedFrontsAtKey(kb.engine, 51);  // a beat
  kb.steps(1);
  EXPECT_EQ(kb.intensity(51), 210) << "the pressed key lights, then decays (255 − 45)";
  EXPECT_EQ(kb.key(51), (KeyColour{kForeground.red, kForeground.green, kForeground.blue, scale(255, 210)}));
  kb.steps(2);
  EXPECT_GT(kb.intensity(at(10, 2)), 9) << "the front moved to the next column";
}

}  // namespace
}  // namespace corvane::lighting
