// The keyboard effects against the worked values of their tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lighting/effect_engine.h"
#include "lighting/effects.h"
#include "lighting/lighting_render.h"

namespace corvane::lighting {
namespace {

// A record describes the effect, the Keyboard wrapper applies it to an engine, and steps move the
// engine on until a test reads a key's colour or the state behind it. The defaults give full
// brightness, speed 0, direction 1 and a single colour, so a test names only what it is about. The
// tables and the arithmetic are checked first because later expectations are written in terms of
// them. The last tests use render_steps instead and judge whole runs of frames.
LightInfoRecord record(int mode, int brightness = 5, int speed = 0, int direction = 1, int multi = 0,
                       Rgb colour = {10, 20, 30}) {
  LightInfoRecord r;
  r.mode = static_cast<uint8_t>(mode);
  r.brightness = static_cast<uint8_t>(brightness);
  r.speed = static_cast<uint8_t>(speed);
  r.direction = static_cast<uint8_t>(direction);
  r.multicolor = static_cast<uint8_t>(multi);
  r.red = colour.red;
  r.green = colour.green;
  r.blue = colour.blue;
  return r;
}

// The engine has its own initialiser, so it is already built when the constructor body applies the
// record.
struct Keyboard {
  explicit Keyboard(const LightInfoRecord& r) { engine.apply(r); }
  KeyColour key(int k) const { return engine.buffer()[static_cast<size_t>(k)]; }
  // Every step in a run gets the same time. That suits effects that count steps, but blinking goes
  // by the clock, so its test calls engine.step with times of its own.
  void steps(int n, int64_t now = 0) {
    for (int i = 0; i < n; ++i) engine.step(now);
  }
  EffectEngine engine{LightKind::keyboard, kKeySlots};
};

KeyColour kc(Rgb c, uint8_t level) { return {c.red, c.green, c.blue, level}; }

TEST(LightingTables, WheelRampsAndRepeat) {
  EXPECT_EQ(kWheel[0], (Rgb{255, 1, 0}));
  EXPECT_EQ(kWheel[31], (Rgb{255, 255, 0}));
  EXPECT_EQ(kWheel[32], (Rgb{248, 255, 0}));
  EXPECT_EQ(kWheel[95], (Rgb{0, 255, 255}));
  EXPECT_EQ(kWheel[160], (Rgb{255, 0, 248}));
  EXPECT_EQ(kWheel[191], (Rgb{255, 0, 0}));
  // The first 64 colours are repeated after entry 191, so an index from 192 to 255 still reads the
  // right colour: 200 gives the same as 8.
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(kWheel[192 + i], kWheel[i]) << i;
}

TEST(LightingTables, CurvesAndKeyTables) {
  EXPECT_EQ(kBreathingCurve[63], 255);
  // The breathing curve has its top at two neighbouring entries, 63 and 64, and ends at 0 on entry
  // 127.
  EXPECT_EQ(kBreathingCurve[64], 255);
  EXPECT_EQ(kBreathingCurve[127], 0);
  EXPECT_EQ(kWaveCurve[0], 22);
  EXPECT_EQ(kWaveCurve[47], 255);
  EXPECT_EQ(kWaveCurve[95], 22);
  EXPECT_EQ(kPulseCurve[24], 255);
  EXPECT_EQ(kPulseCurve[87], 1);
  EXPECT_EQ(kPulseCurve[88], 0);
  EXPECT_EQ(kPulseCurve[191], 0);
  EXPECT_EQ(kKeyOrder[81], 75);
  // Entry 82 is a marker and not a key, so code that walks the order must stop before using it as
  // an index.
  EXPECT_EQ(kKeyOrder[82], kNoKey);
  EXPECT_EQ(kSweepOrder[20], 41);
  EXPECT_EQ(kSweepOrder[125], 170);
  EXPECT_EQ(kSweepOrder[126], 0);
  EXPECT_EQ(kStartPhases[138], 0);
}

TEST(LightingMath, StepWrapBothWays) {
  struct Case {
    bool up;
    uint8_t limit, value, step, expected;
  };
  // A step past the end drops the remainder: up from 94 by 3 with limit 96 gives 0, not 1. Going
  // down past 0 lands on the limit less the step, so 2 by 3 gives 93. A value already outside the
  // range is brought back the same way, as 200 with limit 128 gives 127.
  for (const Case& c : std::vector<Case>{{true, 192, 5, 1, 6},
                                         {true, 192, 191, 1, 0},
                                         {true, 96, 94, 3, 0},
                                         {false, 192, 0, 1, 191},
                                         {false, 52, 0, 1, 51},
                                         {false, 96, 2, 3, 93},
                                         {false, 128, 200, 1, 127}})
    EXPECT_EQ(step_wrap(c.up, c.limit, c.value, c.step), c.expected)
        << c.up << ' ' << int(c.limit) << ' ' << int(c.value) << ' ' << int(c.step);
}

TEST(LightingMath, DecayProfiles) {
  struct Case {
    int profile;
    uint8_t v, expected;
  };
  // The amount taken off depends on the band the value is in, so bright keys fade faster. In
  // profile 0, 200 loses 40, 100 loses 30 and 5 loses 1, while 0 stays 0 instead of wrapping
  // round. In profile 29 the values 17 and 16 lie either side of an edge: one loses 8, the other
  // 1.
  for (const Case& c : std::vector<Case>{{0, 200, 160},  {0, 100, 70},  {0, 40, 25},  {0, 20, 12},   {0, 5, 4},
                                         {0, 0, 0},      {21, 150, 105}, {21, 130, 90}, {21, 120, 85}, {21, 100, 70},
                                         {21, 90, 65},   {21, 70, 50},  {21, 40, 30}, {21, 20, 15},  {4, 40, 30},
                                         {29, 128, 88}, {29, 17, 9},   {29, 16, 15}})
    EXPECT_EQ(decay(c.v, c.profile), c.expected) << c.profile << ' ' << int(c.v);
}

TEST(KeyboardModes, StaticSingleColourAtEachLevel) {
  for (int b = 0; b < 6; ++b) {
    Keyboard kb(record(1, b));
    kb.steps(1);
    for (size_t i = 0; i < kKeyOrderCount; ++i) EXPECT_EQ(kb.key(kKeyOrder[i]), kc({10, 20, 30}, kLevels[b]));
    EXPECT_EQ(kb.key(16), KeyColour{}) << "a slot without a key stays dark";
  }
  // With several colours, each ring sits 12 wheel entries below the one inside it: 138, 126, and
  // 138 - 96 = 42 at ring 8.
  Keyboard multi(record(1, 5, 0, 1, 1));
  multi.steps(1);
  EXPECT_EQ(multi.key(49), kc(kWheel[138], 255)) << "ring 0";
  EXPECT_EQ(multi.key(28), kc(kWheel[126], 255)) << "ring 1";
  EXPECT_EQ(multi.key(0), kc(kWheel[138 - 96], 255)) << "ring 8";
}

TEST(KeyboardModes, ColourCycleFollowsTheDirection) {
  Keyboard up(record(3, 5, 0, 1));
  up.steps(1);
  EXPECT_EQ(up.key(12), kc(kWheel[1], 255));
  Keyboard down(record(3, 5, 0, 0));
  down.steps(1);
  EXPECT_EQ(down.key(12), kc(kWheel[191], 255));
  // From 191, another 191 steps down arrive at 0, which makes a full turn of 192 steps.
  down.steps(191);
  EXPECT_EQ(down.key(12), kc(kWheel[0], 255));
}

TEST(KeyboardModes, BreathingCurveAndColumnColours) {
  Keyboard kb(record(2, 5, 0, 1, 1));
  // Stops just short of the wrap. Column 2 shows wheel entry 14, seven entries for each column.
  kb.steps(63);
  EXPECT_EQ(kb.engine.state().phase, 63);
  EXPECT_EQ(kb.key(0), kc(kWheel[14], 254)) << "column 2 at the top of the curve";
  kb.steps(65);
  EXPECT_EQ(kb.engine.state().phase, 0) << "back to 0 on reaching 128";
}

TEST(KeyboardModes, BlinkPeriodsBySpeed) {
  struct Case {
    int speed;
    int64_t period;
  };
  for (const Case& c : std::vector<Case>{{0, 5600}, {4, 1400}}) {
    Keyboard kb(record(23, 5, c.speed));
    const int64_t start = 100000;  // any clock: the first step turns the keys on
    kb.engine.step(start);
    EXPECT_EQ(kb.key(12), kc({10, 20, 30}, 255)) << "on at the first step";
    // The toggle depends on the time passed in and not on the number of steps, so one step a
    // millisecond early must change nothing.
    kb.engine.step(start + c.period - 1);
    EXPECT_EQ(kb.key(12).brightness, 255) << "still on just before the period";
    kb.engine.step(start + c.period);
    EXPECT_EQ(kb.key(12).brightness, 0) << "off at the period";
    kb.engine.step(start + 2 * c.period);
    EXPECT_EQ(kb.key(12).brightness, 255);
  }
}

TEST(KeyboardModes, ThresholdsBySpeed) {
  struct Case {
    int mode;
    std::array<int, 6> by_speed;
  };
  // Where speed matters, a higher speed gives a smaller threshold. Modes 16, 30 and 0 keep one
  // value at every speed.
  for (const Case& c : std::vector<Case>{{2, {8, 5, 3, 1, 0, 0}},
                                         {15, {5, 4, 3, 2, 1, 0}},
                                         {16, {4, 4, 4, 4, 4, 4}},
                                         {30, {0, 0, 0, 0, 0, 0}},
                                         {0, {0, 0, 0, 0, 0, 0}}}) {
    for (int speed = 0; speed < 6; ++speed) {
      Keyboard kb(record(c.mode, 5, speed));
      EXPECT_EQ(kb.engine.threshold(), c.by_speed[static_cast<size_t>(speed)]) << c.mode << " speed " << speed;
    }
  }
  Keyboard past(record(2, 5, 9));
  EXPECT_EQ(past.engine.threshold(), 0) << "a speed past the table takes its last entry";
  EXPECT_FALSE(Keyboard(record(28)).engine.has_effect());
}

TEST(KeyboardModes, PulseFieldWrapsOddPhases) {
  Keyboard kb(record(5));
  // Key 30 (column 10, row 2 of the diagonal table) starts at phase 185.
  EXPECT_EQ(kb.engine.state().key_phase[30], 185);
  EXPECT_EQ(kb.engine.state().key_colour[30], 70);
  // The phase moves by 2, from 185 to 191 in three steps. Being odd, it jumps from 191 to 193
  // without meeting 192, so a wrap that tested for equality would miss it.
  kb.steps(3);
  EXPECT_EQ(kb.engine.state().key_phase[30], 191);
  kb.steps(1);
  EXPECT_EQ(kb.engine.state().key_phase[30], 0) << "193 would read past the curve";
  EXPECT_EQ(kb.key(30).brightness, 0);
}

TEST(KeyboardModes, TwinkleSeedsAndWrapsEveryPhase) {
  Keyboard kb(record(30));
  const auto& s = kb.engine.state();
  EXPECT_EQ(s.second_phase[105], 175) << "column 0, row 6: 192 − 6 × 35 + 158";
  EXPECT_EQ(s.second_phase[21], 114) << "column 1, row 2";
  EXPECT_EQ(s.key_colour[21], 7);
  // The name s refers to the live state, so it sees this write and the step that follows. The
  // phase is planted out of range to show that the step itself repairs it.
  kb.engine.state().second_phase[21] = 195;  // what a seed of 192 or more leaves
  kb.steps(1);
  EXPECT_EQ(s.second_phase[21], 0);
  for (size_t i = 0; i < kKeyOrderCount; ++i) EXPECT_LT(s.second_phase[kKeyOrder[i]], 192);
}

TEST(KeyboardModes, SweepWrapsAtBothEnds) {
  Keyboard down(record(29, 5, 0, 0));
  down.steps(1);
  EXPECT_EQ(down.engine.state().phase, 169) << "going down starts at the last entry";
  down.steps(1);
  EXPECT_EQ(down.engine.state().phase, 168);
  EXPECT_EQ(down.engine.state().intensity[0], decay(254, 29)) << "entry 169 is key 0";

  Keyboard up(record(29, 5, 0, 1));
  // Going up, the phase runs through 170 before it wraps, so a lap takes 171 steps, while going
  // down enters at 169.
  up.steps(170);
  EXPECT_EQ(up.engine.state().phase, 170);
  up.steps(1);
  EXPECT_EQ(up.engine.state().phase, 0);
}

TEST(KeyboardModes, RippleRingsWrapDown) {
  Keyboard kb(record(24, 5, 0, 0));
  kb.steps(1);
  // The ripple has steps 0 to 51, so the first step down from 0 gives 51, as step_wrap does with
  // limit 52.
  EXPECT_EQ(kb.engine.state().phase, 51);
  EXPECT_EQ(kb.engine.state().intensity[51], 250) << "ripple step 51 lights key 51, then −5";
}

TEST(KeyboardModes, RainbowPerKeyStartAndStep) {
  Keyboard kb(record(15));
  EXPECT_EQ(kb.engine.state().key_colour[0], 33);
  EXPECT_EQ(kb.engine.state().key_colour[5], 6);
  // Each key has its own starting colour and all move on together: key 0 goes from 33 to 34.
  kb.steps(1);
  EXPECT_EQ(kb.key(0), kc(kWheel[34], 255));
}

TEST(KeyboardModes, FrontsMoveStraightBothWays) {
  Keyboard kb(record(4));
  kb.engine.key_event(48, 1);  // column 8, row 2
  kb.steps(1);
  EXPECT_EQ(kb.engine.state().intensity[48], 215);
  kb.steps(1);
  // Both neighbours show 215, the same as the pressed key did one step earlier. A front lights
  // each key it reaches afresh instead of passing on a value that has already faded.
  EXPECT_EQ(kb.engine.state().intensity[47], 215) << "one column left";
  EXPECT_EQ(kb.engine.state().intensity[49], 215) << "one column right";
  EXPECT_EQ(kb.key(49), kc({10, 20, 30}, scale(255, 215)));
}

TEST(KeyboardModes, ModeChangeRestartsButSameModeContinues) {
  EffectEngine e(LightKind::keyboard, kKeySlots);
  e.apply(record(3));
  e.step(0);
  e.step(0);
  e.apply(record(3, 2));
  EXPECT_EQ(e.state().phase, 0) << "apply always sets the phase to 0";
  // A value planted by hand shows whether apply resets the state. A change of brightness within a
  // mode must keep it, so that an effect in progress isn't cut off.
  e.state().intensity[5] = 9;
  e.apply(record(3, 4));
  EXPECT_EQ(e.state().intensity[5], 9) << "same mode: the state stays";
  e.apply(record(7));
  EXPECT_EQ(e.state().intensity[5], 0) << "another mode resets it";
}

TEST(KeyReactions, OnlyInTheirModes) {
  for (int mode : {1, 2, 3, 7, 20, 23, 29, 4, 6, 8, 25}) {
    Keyboard kb(record(mode));
    // This has to be a copy, since key_event changes the engine's state in place and a reference
    // would compare equal to itself.
    const EngineState before = kb.engine.state();
    kb.engine.key_event(48, 1);
    const EngineState& after = kb.engine.state();
    const bool changed = after.intensity != before.intensity || after.front_a != before.front_a ||
                         after.key_state != before.key_state;
    EXPECT_EQ(changed, mode == 4 || mode == 6 || mode == 8 || mode == 25) << "mode " << mode;
  }
}

TEST(KeyReactions, NeighbourhoodSkipsRowsOutsideTheTable) {
  Keyboard kb(record(25));
  // The press is in the top row, so the rows above it don't exist and must be skipped rather than
  // used as an index. Strength falls with distance: 255 on the key, 150 beside it, 90 on the
  // diagonal or two rows away, 60 two columns away.
  kb.engine.key_event(5, 1);  // column 8, row 0
  const auto& s = kb.engine.state();
  EXPECT_EQ(s.intensity[5], 255);
  EXPECT_EQ(s.intensity[27], 150) << "(c, r + 1)";
  EXPECT_EQ(s.intensity[48], 90) << "(c, r + 2)";
  EXPECT_EQ(s.intensity[6], 150) << "(c + 1, r)";
  EXPECT_EQ(s.intensity[28], 90) << "(c + 1, r + 1)";
  EXPECT_EQ(s.intensity[7], 60) << "(c + 2, r)";
  EXPECT_EQ(s.intensity[4], 60) << "(c − 2, r); (c − 1, r) holds no key";
}

TEST(KeyReactions, SharedNeighboursStayUntilTheSecondRelease) {
  Keyboard kb(record(25));
  const auto& s = kb.engine.state();
  kb.engine.key_event(27, 1);  // column 8, row 1
  kb.engine.key_event(28, 1);  // column 9, row 1
  // Event 1 is a press and 2 a release, and key_state uses the same numbers for held and falling.
  // Key 5 borders both pressed keys, so this release may let go only of keys that no other held
  // key still covers.
  kb.engine.key_event(27, 2);
  EXPECT_EQ(s.key_state[5], 1) << "key 5 is next to both";
  EXPECT_EQ(s.key_state[28], 1) << "the key still held stays lit";
  EXPECT_EQ(s.key_state[69], 2) << "a neighbour of the released key only";
  kb.engine.key_event(28, 2);
  EXPECT_EQ(s.key_state[5], 2);
  EXPECT_EQ(s.key_state[28], 2);
}

// --- Rendered over many steps, as `corvane-ctl lighting render` shows a mode.

size_t lit_keys(const Frame& frame) {
  // A key counts as lit only if it has both brightness and a colour; black at full brightness is
  // dark.
  size_t lit = 0;
  for (const KeyColour& k : frame)
    if (k.brightness != 0 && (k.red | k.green | k.blue) != 0) ++lit;
  return lit;
}

TEST(RenderedModes, RipplesKeepComingForAsLongAsTheModeRuns) {
  for (int mode : {12, 16}) {
    const std::vector<Frame> frames = render_steps(LightKind::keyboard, record(mode), 600);
    // The longest unbroken run of dark frames is what matters: short gaps between ripples are
    // allowed, but a ripple that started once and ended would leave a long one.
    size_t dark_run = 0, longest_dark_run = 0;
    for (const Frame& f : frames) {
      dark_run = lit_keys(f) == 0 ? dark_run + 1 : 0;
      longest_dark_run = std::max(longest_dark_run, dark_run);
    }
    EXPECT_LT(longest_dark_run, 10u) << "mode " << mode << " went dark";
    EXPECT_GT(lit_keys(frames.back()), 0u) << "mode " << mode << " still ripples at step 600";
  }
}

TEST(RenderedModes, BlinkModesStartOnAndThenToggle) {
  struct Case {
    LightKind kind;
    int mode;
  };
  for (const Case& c : std::vector<Case>{{LightKind::keyboard, 23},
                                         {LightKind::keyboard, 27},
                                         {LightKind::mouse, 4},
                                         {LightKind::mouse, 8},
                                         {LightKind::pad, 4},
                                         {LightKind::headset, 4}}) {
    // Speed 0: a toggle every 5600 ms; the keyboard steps every 125 ms, the others every 437.5 ms.
    const std::vector<Frame> frames = render_steps(c.kind, record(c.mode, 5, 0), 100);
    const std::string name = "kind " + std::to_string(static_cast<int>(c.kind)) + " mode " + std::to_string(c.mode);
    EXPECT_GT(lit_keys(frames[0]), 0u) << name << ": on from the first step";
    const auto first_dark = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return lit_keys(f) == 0; });
    ASSERT_NE(first_dark, frames.end()) << name << ": it goes off";
    // 5600 ms at 437.5 ms a step is 12.8 steps, so the slower devices must stay lit for at least
    // their first 12 frames. The keyboard needs 44.8 steps, and its 100 frames cover 12.5 s,
    // enough for the second toggle at 11.2 s.
    EXPECT_GE(first_dark - frames.begin(), 12) << name << ": on for the whole first period";
    EXPECT_TRUE(std::any_of(first_dark, frames.end(), [](const Frame& f) { return lit_keys(f) != 0; }))
        << name << ": and on again";
  }
}

}  // namespace
}  // namespace corvane::lighting
