// The lighting passes: thresholds, per-key overrides and custom sequences.
#include <gtest/gtest.h>

#include <vector>

#include "lighting/custom_sequence.h"
#include "lighting/key_overrides.h"
#include "lighting/lighting_runtime.h"

namespace corvane::lighting {
namespace {

// The colour is always 9, 8, 7, so the tests can tell a fixed colour from one taken off the wheel.
// Brightness 5 shows as level 255, and each step below it takes off 51.
LightListEntry entry(int type, int speed, int multi = 0, int brightness = 5) {
  LightListEntry e;
  e.mode = static_cast<uint8_t>(type);
  e.brightness = static_cast<uint8_t>(brightness);
  e.speed = static_cast<uint8_t>(speed);
  e.multicolor = static_cast<uint8_t>(multi);
  e.red = 9;
  e.green = 8;
  e.blue = 7;
  e.present = 1;
  return e;
}

KeyColour wheel(size_t i, uint8_t level) { return {kWheel[i].red, kWheel[i].green, kWheel[i].blue, level}; }

TEST(KeyOverrides, StaticOffAndExtrasPastTheBuffer) {
  // The list is far longer than the 15 slots passed to load(), which is what sets size().
  // Brightness 3 comes out as level 3 × 51 = 153.
  std::vector<LightListEntry> list(300, entry(1, 0, 0, 3));
  list[1] = entry(4, 0);
  KeyOverrides o;
  o.load(list, 15, 0);
  EXPECT_EQ(o.size(), 15u) << "entries past the buffer are ignored";
  std::vector<KeyColour> buffer(15, KeyColour{1, 1, 1, 1});
  o.run(buffer, 0);
  EXPECT_EQ(buffer[0], (KeyColour{9, 8, 7, 153}));
  // The buffer began at 1, 1, 1, 1, so an off entry must overwrite its slot with black and not
  // merely skip it.
  EXPECT_EQ(buffer[1], KeyColour{});
}

TEST(KeyOverrides, BreathingColourWrapsAroundTheWheel) {
  KeyOverrides o;
  o.load({entry(0, 0, 1)}, 1, 0);
  std::vector<KeyColour> buffer(1);
  // Speed 0: the phase gains 4 per pass, so a breath is 32 passes.
  for (int i = 0; i < 32; ++i) o.run(buffer, 0);
  // 32 passes × 4 = 128, the length of the breathing curve, so the phase is back at the dark start
  // and the colour index has moved from 0 to 1.
  EXPECT_EQ(buffer[0], wheel(1, 0)) << "a new breath takes the next colour";
  // Together with the 32 passes above this makes 192 × 32, one breath for each wheel entry, which
  // brings the index back to 0.
  for (int i = 0; i < 191 * 32; ++i) o.run(buffer, 0);
  EXPECT_EQ(buffer[0], wheel(0, 0)) << "after 192 breaths the wheel starts again";
}

TEST(KeyOverrides, CycleAndBlinkPeriods) {
  KeyOverrides o;
  // Two cycles that differ only in speed, then a blink in wheel colours. The cycles count passes
  // while the blink follows the time given to run(), so the passes at time 0 never switch it on.
  o.load({entry(3, 5), entry(3, 4), entry(2, 4, 1)}, 3, 0);
  std::vector<KeyColour> buffer(3);
  for (int i = 0; i < 3; ++i) o.run(buffer, 0);
  EXPECT_EQ(buffer[0], wheel(3, 255)) << "a period of 0 steps on every pass";
  // Seven passes in all by now, 3 + 4, which is exactly one period of the second entry.
  for (int i = 0; i < 4; ++i) o.run(buffer, 0);
  EXPECT_EQ(buffer[1], wheel(1, 255)) << "period 7 passes";
  EXPECT_EQ(buffer[2], KeyColour{}) << "blink starts off";
  // One millisecond short of the change, to pin the boundary: 1399 is still off and 1400 is on.
  o.run(buffer, 1399);
  EXPECT_EQ(buffer[2], KeyColour{});
  o.run(buffer, 1400);
  EXPECT_EQ(buffer[2], wheel(14, 255)) << "on after 7 × 200 ms, colour index + 14";
}

// The time is in the same unit as the clock value given to run_pass(). Multicolour is left at its
// default, so a test that wants wheel colours sets it afterwards.
LedEffectStep step(int type, int time, Rgb c, int speed = 5) {
  LedEffectStep s;
  s.mode = static_cast<uint8_t>(type);
  s.brightness = 5;
  s.speed = static_cast<uint8_t>(speed);
  s.red = c.red;
  s.green = c.green;
  s.blue = c.blue;
  s.time = static_cast<uint32_t>(time);
  return s;
}

TEST(CustomSequence, StepOfTimeZeroLastsOnePass) {
  CustomSequence seq;
  // The clock stays at 0 for the whole test, so it is the pass itself that ends a step of time 0.
  // The third pass shows that the sequence returns to its first step.
  seq.load({step(1, 0, {1, 2, 3}), step(1, 0, {4, 5, 6})}, 0);
  std::vector<KeyColour> buffer(4);
  seq.run_pass(buffer, 0, 0);
  EXPECT_EQ(buffer[3], (KeyColour{1, 2, 3, 255}));
  seq.run_pass(buffer, 0, 0);
  EXPECT_EQ(buffer[3], (KeyColour{4, 5, 6, 255}));
  seq.run_pass(buffer, 0, 0);
  EXPECT_EQ(buffer[3], (KeyColour{1, 2, 3, 255}));
}

// A wave counts its phase to 191; a breathing step after it starts its
// curve over instead of reading past the curve's 128 entries.
TEST(CustomSequence, BreathingAfterAWaveStartsItsCurveOver) {
  CustomSequence seq;
  seq.load({step(4, 1000, {1, 2, 3}, 5), step(0, 1000, {7, 8, 9}, 0)}, 0);
  std::vector<KeyColour> buffer(2);
  // Holding the clock at 0 keeps the wave from ending, however many passes run.
  for (int i = 0; i < 140; ++i) seq.run_pass(buffer, 0, 0);  // the wave's phase passes 128
  // This pass reaches the wave's 1000 and moves on to step 1. The breathing colour is checked
  // after one more pass, the first that draws the new step.
  seq.run_pass(buffer, 0, 1000);
  ASSERT_EQ(seq.step_index(), 1u);
  seq.run_pass(buffer, 0, 1000);
  EXPECT_EQ(buffer[0], (KeyColour{7, 8, 9, 0})) << "the curve's first entry is dark";
}

TEST(CustomSequence, StepsLastTheirTimeAndEmptyIsDark) {
  CustomSequence seq;
  seq.load({step(1, 100, {1, 2, 3}), step(1, 0, {4, 5, 6})}, 0);
  std::vector<KeyColour> buffer(2);
  // A step ends when its full time has gone by: at 99 of 100 it still holds, at 100 the index
  // moves.
  seq.run_pass(buffer, 0, 99);
  EXPECT_EQ(seq.step_index(), 0u);
  seq.run_pass(buffer, 0, 100);
  EXPECT_EQ(seq.step_index(), 1u);

  // Nothing is loaded here. The pass must still write black over the old colours, or the last
  // frame would stay on the keys.
  CustomSequence empty;
  std::vector<KeyColour> lit(2, KeyColour{5, 5, 5, 5});
  empty.run_pass(lit, 0, 0);
  EXPECT_EQ(lit[1], KeyColour{});
}

TEST(CustomSequence, WaveByKeySlot) {
  CustomSequence seq;
  LedEffectStep wave = step(4, 1000, {}, 5);
  wave.multicolor = 1;
  seq.load({wave}, 0);
  std::vector<KeyColour> buffer(3);
  seq.run_pass(buffer, 0, 0);
  // Phase 1, direction 0: the start index is 2, 12 apart per slot.
  EXPECT_EQ(buffer[0], wheel(2, 255));
  // Slot 2 takes entry 2 + 2 × 12 = 26.
  EXPECT_EQ(buffer[2], wheel(26, 255));
}

LightInfoRecord mode(int m, int speed = 0) {
  LightInfoRecord r;
  r.mode = static_cast<uint8_t>(m);
  r.speed = static_cast<uint8_t>(speed);
  r.brightness = 5;
  r.direction = 1;
  return r;
}

TEST(LightingRuntime, StepsWhenTheThresholdIsReached) {
  struct Case {
    int mode, speed, passes_per_step;
  };
  // Each case runs for eight times its expected passes per step, so the right answer is always 8
  // steps. Mode 3 at speed 0, for instance, gets 64 passes and mode 18 gets 32.
  for (const Case& c : std::vector<Case>{{3, 0, 8}, {3, 3, 1}, {30, 0, 1}, {30, 4, 1}, {18, 0, 4}}) {
    LightingRuntime rt(LightKind::keyboard, kKeySlots);
    rt.apply(mode(c.mode, c.speed), {}, {}, 0);
    int steps = 0;
    uint8_t phase = 0;
    for (int pass = 0; pass < 8 * c.passes_per_step; ++pass) {
      rt.pass(pass);
      rt.with_engine([&](EffectEngine& e) {
        // Steps are counted from outside, by noting when a phase differs from its value after the
        // previous pass. Mode 30 is followed through second_phase[12], the other modes through the
        // common phase.
        if (c.mode == 30) {
          steps = e.state().second_phase[12] != phase ? steps + 1 : steps;
          phase = e.state().second_phase[12];
        } else {
          steps = e.state().phase != phase ? steps + 1 : steps;
          phase = e.state().phase;
        }
        return 0;
      });
    }
    EXPECT_EQ(steps, 8) << "mode " << c.mode << " speed " << c.speed;
  }
}

TEST(LightingRuntime, MusicStepsOnEverySecondPass) {
  LightingRuntime music(LightKind::keyboard, kKeySlots);
  music.apply(mode(21, 0), {}, {}, 0);
  // The threshold is read directly, with no passes run, so this test needs no band values.
  EXPECT_EQ(music.with_engine([](EffectEngine& e) { return e.threshold(); }), 2);
}

TEST(LightingRuntime, OverridesRunAfterTheEffectAndCustomModesPlayTheSequence) {
  LightingRuntime rt(LightKind::keyboard, kKeySlots);
  // One override for key 0 only, which leaves key 1 to show what the effect itself draws.
  rt.apply(mode(20), {entry(1, 0)}, {}, 0);
  rt.pass(0);
  EXPECT_EQ(rt.key_colour(0), (KeyColour{9, 8, 7, 255})) << "the override wins over mode 20's black";
  EXPECT_EQ(rt.key_colour(1), KeyColour{});

  // Applying again with an empty override list removes the earlier one. Key 169 shows that the
  // sequence's colour reaches far beyond the first slots.
  rt.apply(mode(28), {}, {step(1, 0, {1, 2, 3})}, 0);
  rt.pass(0);
  EXPECT_EQ(rt.key_colour(169), (KeyColour{1, 2, 3, 255}));
}

}  // namespace
}  // namespace corvane::lighting

namespace corvane::lighting {
namespace {

TEST(LightingRuntime, SaysWhenTheNextStepIsDue) {
  LightingRuntime rt(LightKind::keyboard, kKeySlots);
  LightInfoRecord r;
  r.mode = 1;  // static, speed 0: a step every 8 ticks
  r.brightness = 5;
  rt.apply(r, {}, {}, 0);
  // The result is the number of ticks until the next step: one of the 8 has been used, so 7
  // remain.
  EXPECT_EQ(rt.pass(0), 7);
  // The second argument is the number of ticks this pass stands for. 1 + 7 reaches the threshold
  // of 8, the step runs, and a full 8 lie ahead again.
  EXPECT_EQ(rt.pass(0, 7), 8) << "the step ran after 8 ticks in all";
  LightListEntry fixed;
  fixed.mode = 1;
  fixed.present = 1;
  // Same static mode as before, so the shorter wait can come only from the override.
  rt.apply(r, {fixed}, {}, 0);
  EXPECT_EQ(rt.pass(0), 1) << "overrides run on every pass";
  r.mode = 28;
  rt.apply(r, {}, {}, 0);
  EXPECT_EQ(rt.pass(0), 1) << "so does a custom sequence";
}

}  // namespace
}  // namespace corvane::lighting
