// The effects of mice, mouse pads and headsets.
#include <gtest/gtest.h>

#include <algorithm>

#include "lighting/effect_engine.h"
#include "lighting/effects.h"

namespace corvane::lighting {
namespace {

// An effect is started by applying a record to an EffectEngine built for a light kind and LED
// count, and is moved on by step; the tests then read the colour buffer or the engine's state. The
// helper fixes brightness 4, which appears as level 201 in the expected values, and a pure red of
// 200. A mode number has a meaning only together with the light kind, so the same number is tried
// on different devices with different results.
LightInfoRecord effect_record(int mode, int direction = 1, int multi = 0) {
  LightInfoRecord r;
  r.mode = static_cast<uint8_t>(mode);
  r.brightness = 4;
  r.direction = static_cast<uint8_t>(direction);
  r.multicolor = static_cast<uint8_t>(multi);
  r.red = 200;
  return r;
}

TEST(DeviceModes, MouseMarqueeMovesOneGroupAlong) {
  EffectEngine e(LightKind::mouse, 15);
  e.apply(effect_record(5));
  for (size_t expected = 0; expected < 7; ++expected) {
    e.step(0);
    const auto b = e.buffer();
    size_t brightest = 0;
    // The first LED of a group stands for the whole group here; the check after the loop compares
    // it with the second LED.
    for (size_t g = 0; g < kMouseGroups.size(); ++g)
      if (b[kMouseGroups[g].leds[0]].brightness > b[kMouseGroups[brightest].leds[0]].brightness) brightest = g;
    EXPECT_EQ(brightest, expected);
    EXPECT_EQ(b[kMouseGroups[expected].leds[0]], b[kMouseGroups[expected].leds[1]]) << "a group lights as one";
  }
}

TEST(DeviceModes, PadAndHeadsetMarqueeAndGlowStayDark) {
  for (LightKind kind : {LightKind::pad, LightKind::headset})
    for (int mode : {6, 7}) {
      EffectEngine e(kind, kind == LightKind::pad ? 15 : 13);
      e.apply(effect_record(mode, 1, 1));
      // Forty steps give a moving effect time to show itself; the buffer is looked at once, after
      // the last of them.
      for (int i = 0; i < 40; ++i) e.step(0);
      for (const KeyColour& c : e.buffer()) EXPECT_EQ(c.brightness, 0) << "mode " << mode;
    }
}

TEST(DeviceModes, MouseGlowOnlyAfterAClickInItsMode) {
  EffectEngine other(LightKind::mouse, 15);
  other.apply(effect_record(5));
  // The click comes while mode 5 runs, so it must leave the key state untouched and not be kept
  // for later.
  other.click_all();
  EXPECT_EQ(other.state().key_state[0], 0);

  EffectEngine e(LightKind::mouse, 15);
  e.apply(effect_record(6));
  e.click_all();
  e.step(0);
  EXPECT_EQ(e.state().key_state[3], 2) << "full at once, then falling";
  e.step(0);
  EXPECT_EQ(e.state().intensity[3], 240);
  // The glow's strength scales the record's own level: 240 applied to 201, not to 255.
  EXPECT_EQ(e.buffer()[3].brightness, scale(201, 240));
}

TEST(DeviceModes, WaveByGroupByLedAndHeadsetSteps) {
  EffectEngine mouse(LightKind::mouse, 15);
  mouse.apply(effect_record(0, 1, 1));
  mouse.step(0);
  EXPECT_EQ(mouse.buffer()[13].red, kWheel[2].red) << "LED 13 is in group 0";
  EXPECT_EQ(mouse.buffer()[0], mouse.buffer()[13]);
  // Neighbouring places on the wheel are seven entries apart: group 0 shows entry 2, and LED 1
  // shows entry 9.
  EXPECT_EQ(mouse.buffer()[1].green, kWheel[9].green);

  EffectEngine pad(LightKind::pad, 15);
  pad.apply(effect_record(0, 1, 1));
  pad.step(0);
  // The index works out as 1 + 1 + 98 = 100, with the LED number taking the place of the mouse's
  // group number.
  EXPECT_EQ(pad.buffer()[14].green, kWheel[(1 + 1 + 7 * 14) % 192].green) << "by LED";

  EffectEngine headset(LightKind::headset, 13);
  headset.apply(effect_record(0, 1, 0));
  headset.step(0);
  EXPECT_EQ(headset.state().phase, 3);
  // One step takes the headset's phase from 0 to 3, and LED 2 reads the curve 20 entries further
  // on, at 23.
  EXPECT_EQ(headset.buffer()[2], (KeyColour{200, 0, 0, scale(201, kWaveCurve[23])}));
}

TEST(DeviceModes, BreathingAdvancesTheColourOnEachBreath) {
  EffectEngine e(LightKind::pad, 15);
  e.apply(effect_record(2, 1, 1));
  // 128 steps are one whole breath. The phase is back at 0 and the colour has moved 16 wheel
  // entries at a moment when brightness is 0, so the change of colour isn't seen as a jump.
  for (int i = 0; i < 128; ++i) e.step(0);
  EXPECT_EQ(e.state().phase, 0);
  EXPECT_EQ(e.state().colour_index, 16);
  EXPECT_EQ(e.buffer()[0], (KeyColour{kWheel[16].red, kWheel[16].green, kWheel[16].blue, 0}));
}

TEST(DeviceModes, TablesAndCustomSequenceModes) {
  EffectEngine mouse(LightKind::mouse, 15);
  mouse.apply(effect_record(10));
  EXPECT_FALSE(mouse.has_effect());
  EffectEngine pad(LightKind::pad, 15);
  pad.apply(effect_record(5));
  EXPECT_FALSE(pad.has_effect()) << "the pad's mode 5 plays the custom sequence";
  // The same engine is used again after a mode without an effect, so has_effect has to follow the
  // latest record.
  pad.apply(effect_record(8));
  EXPECT_TRUE(pad.has_effect());
  LightInfoRecord fast = effect_record(3);
  fast.speed = 4;
  mouse.apply(fast);
  EXPECT_EQ(mouse.threshold(), 7) << "the period table";
}

}  // namespace
}  // namespace corvane::lighting
