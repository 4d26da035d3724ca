// DPI figures and the mouse and pad settings blocks as pure data.
#include <gtest/gtest.h>

#include <vector>

#include "mouse/dpi_scale.h"
#include "mouse/dpi_slider_scale.h"
#include "mouse/mouse_settings_block.h"
#include "mouse/pad_settings_block.h"

namespace corvane {
namespace {

TEST(DpiScale, FiguresAndTypedFiguresBothWays) {
  // After the sensor come the step, the highest position and the figure at position 0. For plain,
  // position 30 is 100 + 30 * 100 = 3100.
  const DpiScale plain{0x3395, 100, 120, 100};
  const DpiScale coarse{kCoarseTopSensor, 100, 120, 100};
  struct Case {
    DpiScale scale;
    int position;
    int figure;
  };
  // The coarse sensor counts in steps of 100 up to position 48, which is 4900, and in steps of 200
  // above it: 49 is 5100 and 50 is 5300. Cases on both sides of that bend catch an inverse that
  // uses one step throughout.
  for (const Case& c : {Case{plain, 30, 3100}, Case{plain, 0, 100}, Case{coarse, 48, 4900}, Case{coarse, 49, 5100},
                        Case{coarse, 50, 5300}, Case{coarse, 30, 3100}}) {
    EXPECT_EQ(dpi_figure(c.scale, c.position), c.figure) << c.position;
    EXPECT_EQ(dpi_position(c.scale, c.figure), c.position) << c.figure << " is the inverse";
  }
  struct Typed {
    DpiScale scale;
    int figure;
    int position;
  };
  // A typed figure between two positions goes down to the lower one, not to the nearer: 5250 lies
  // closer to 5300 yet gives position 49, which is 5100. Figures outside the range end at position
  // 0 or at the top.
  for (const Typed& t : {Typed{plain, 3150, 30}, Typed{plain, 50, 0}, Typed{plain, -400, 0},
                         Typed{plain, 999999, 120}, Typed{coarse, 5250, 49}, Typed{coarse, 4950, 48}})
    EXPECT_EQ(dpi_position(t.scale, t.figure), t.position) << t.figure;
  EXPECT_EQ(dpi_figure(plain, 500), 12100) << "positions beyond the slider show the top figure";
}

TEST(DpiScale, AStepOfZeroIsNoScale) {
  // The second field is the step, the divisor when a figure is turned into a position. Such a
  // scale reports itself invalid and answers position 0 for whatever figure is asked here.
  const DpiScale broken{0x3395, 0, 120, 100};
  EXPECT_FALSE(broken.valid());
  EXPECT_EQ(dpi_position(broken, 3200), 0) << "no division by zero";
}

// The slider's ticks over the scales of the sensors we know: every position
// the device takes has a tick of its own and comes back from it, a tick
// between two positions snaps to the nearer, and the common figures get a
// fair share of the slider.
TEST(DpiSliderScale, EveryPositionRoundTripsAndLowFiguresGetRoom) {
  const DpiScale demo{0x3395, 50, 520, 50};           // 50..26 050 DPI
  const DpiScale coarse{kCoarseTopSensor, 100, 120, 100};
  const DpiScale from_zero{0x3395, 100, 64, 0};       // a figure of 0 at the bottom
  const DpiScale few{0x3395, 400, 3, 400};            // fewer positions than ticks
  for (const DpiScale& scale : {demo, coarse, from_zero, few}) {
    const DpiSliderScale slider(scale);
    // Starting at -1 lets position 0 pass the strictly rising check with tick 0. After that,
    // previous holds the tick of the position before p.
    int previous = -1;
    // The inner loop walks the unused ticks between two neighbours. A tick exactly halfway goes to
    // the upper one: with neighbours at 10 and 14, tick 11 belongs to p - 1 while 12 and 13 belong
    // to p.
    for (int p = 0; p <= scale.positions; ++p) {
      const int tick = slider.tick_of(p);
      ASSERT_GT(tick, previous) << "position " << p << " has a tick of its own";
      ASSERT_EQ(slider.position_of(tick), p) << "position " << p << " comes back";
      // The ticks between two positions go to the nearer one.
      for (int between = previous + 1; p > 0 && between < tick; ++between)
        ASSERT_EQ(slider.position_of(between), between - previous < tick - between ? p - 1 : p) << between;
      previous = tick;
    }
    EXPECT_EQ(slider.tick_of(0), 0);
    // ticks() is the number of the last tick, not how many there are, since counting starts at 0.
    EXPECT_EQ(slider.ticks(), slider.tick_of(scale.positions));
    EXPECT_EQ(slider.position_of(-5), 0);
    EXPECT_EQ(slider.position_of(slider.ticks() + 5), scale.positions);
    EXPECT_EQ(slider.tick_of(scale.positions + 9), slider.ticks()) << "positions beyond the scale are its top";
  }
  // 200..3200 DPI: a sliver of a linear slider (about 12 %), a good part of this one.
  const DpiSliderScale slider(demo);
  // In the demo scale 200 DPI is position (200 - 50) / 50 = 3 and 3200 DPI is 63, so a linear
  // slider would give them 60 of 520 steps. The cast keeps the division from being done in
  // integers, where the share would be 0.
  const double share =
      static_cast<double>(slider.tick_of(dpi_position(demo, 3200)) - slider.tick_of(dpi_position(demo, 200))) /
      slider.ticks();
  EXPECT_GT(share, 0.4);
  // A default scale must give a slider that can still be asked: it has the single position 0 for
  // whatever tick is passed.
  EXPECT_EQ(DpiSliderScale(DpiScale{}).ticks(), 0) << "no positions, no slider";
  EXPECT_EQ(DpiSliderScale(DpiScale{}).position_of(7), 0);
}

MouseSettings five_stages() {
  MouseSettings s;
  s.light = {.mode = 2, .brightness = 4, .speed = 1, .direction = 1, .multicolor = 1, .red = 9, .green = 8, .blue = 7};
  s.report_rate = 3;
  s.active_stage = 1;
  // The X positions run from 300 to 340, above 255, so both bytes of the field are in use. X, Y
  // and red differ from stage to stage, which exposes a stage written in another's place.
  for (uint8_t i = 0; i < 5; ++i)
    s.stages.push_back({1, 0, static_cast<uint16_t>(10 * i + 300), static_cast<uint16_t>(i + 1), i, 2, 3});
  s.screen_width = 2560;
  s.screen_height = 1440;
  return s;
}

TEST(MouseSettingsBlock, BytesForATableOfChanges) {
  // The list turns a mode's place in the program's list into the value the mouse knows. Here both
  // are the same, so byte 1 is simply the mode.
  const std::vector<int> modes = {0, 1, 2, 3};
  const MouseSettingsBlock base = build_mouse_settings_block(five_stages(), modes);
  // Byte 3 is the speed turned round, 5 - 1 = 4, because the mouse counts it the other way. Byte
  // 11 is the report rate and byte 12 the active stage. The five stages follow from byte 14 at 9
  // bytes each and end before byte 59.
  EXPECT_EQ(std::vector<uint8_t>(base.begin(), base.begin() + 14),
            (std::vector<uint8_t>{0, 2, 4, 4, 1, 1, 9, 8, 7, 0, 0, 3, 1, 0}));
  EXPECT_EQ(std::vector<uint8_t>(base.begin() + 14, base.begin() + 23),
            (std::vector<uint8_t>{1, 0, 0x2C, 0x01, 1, 0, 0, 2, 3}))
      << "stage 0: flag, XY, X 300 little-endian, Y, colour";
  // The screen size is little-endian: 2560 is 0x0A00 and 1440 is 0x05A0. The last two bytes stay 0
  // as long as no correction entry has been taken.
  EXPECT_EQ(std::vector<uint8_t>(base.begin() + 59, base.end()),
            (std::vector<uint8_t>{1, 0x00, 0x0A, 0xA0, 0x05, 0, 0}));

  struct Change {
    const char* what;
    void (*apply)(MouseSettings&);
    size_t byte;
    uint8_t value;
  };
  // Offsets are 14 + 9 * stage + field. The new X of stage 4, 0x0254, shares its low byte with the
  // old 340 = 0x0154, so just the high byte moves. The unselected first correction entry must be
  // passed over, and the chosen entries have a 0 in their other field so that one byte differs
  // from the base.
  const Change changes[] = {
      {"report rate 7 is sent as stored", [](MouseSettings& s) { s.report_rate = 7; }, 11, 7},
      {"active stage 4", [](MouseSettings& s) { s.active_stage = 4; }, 12, 4},
      {"active stage 9 clamps to 4", [](MouseSettings& s) { s.active_stage = 9; }, 12, 4},
      {"stage 2 off", [](MouseSettings& s) { s.stages[2].active = 0; }, 14 + 18, 0},
      {"stage 4 position high byte", [](MouseSettings& s) { s.stages[4].dpi_x = 0x0254; }, 14 + 36 + 3, 0x02},
      {"stage 3 blue", [](MouseSettings& s) { s.stages[3].blue = 0xEE; }, 14 + 27 + 8, 0xEE},
      {"speed 5 is byte 0", [](MouseSettings& s) { s.light.speed = 5; }, 3, 0},
      {"speed 9 is byte 0, not a wrap", [](MouseSettings& s) { s.light.speed = 9; }, 3, 0},
      {"the first selected correction entry's min sq",
       [](MouseSettings& s) { take_correction(s, std::vector<CorrectEntry>{{2, 4, 0, ""}, {0, 9, 1, ""}, {6, 16, 1, ""}}); },
       64, 9},
      {"and its pixel threshold",
       [](MouseSettings& s) { take_correction(s, std::vector<CorrectEntry>{{2, 4, 0, ""}, {4, 0, 1, ""}, {6, 16, 1, ""}}); },
       65, 4},
  };
  for (const Change& c : changes) {
    MouseSettings s = five_stages();
    c.apply(s);
    const MouseSettingsBlock b = build_mouse_settings_block(s, modes);
    // The whole block is compared with the base, so a change that spills into a neighbouring byte
    // fails as well.
    for (size_t i = 0; i < b.size(); ++i) {
      if (i == c.byte) {
        EXPECT_EQ(b[i], c.value) << c.what;
      } else {
        EXPECT_EQ(b[i], base[i]) << c.what << ": byte " << i << " changed too";
      }
    }
  }
}

TEST(MouseSettingsBlock, MissingStagesAreZeroAndExtraStagesAreLeftOut) {
  MouseSettings three = five_stages();
  three.stages.resize(3);
  const MouseSettingsBlock b = build_mouse_settings_block(three, {});
  // Three stages end at 14 + 27 = 41, and the room of the other two, up to byte 58, must be zero.
  for (size_t i = 14 + 27; i < 59; ++i) EXPECT_EQ(b[i], 0) << i;
  MouseSettings seven = five_stages();
  // The extra stages are filled with large values, so a write past the fifth stage would show in
  // the screen bytes behind it.
  seven.stages.resize(7, DpiStageRecord{1, 1, 0xFFFF, 0xFFFF, 1, 1, 1});
  EXPECT_EQ(build_mouse_settings_block(seven, {}), build_mouse_settings_block(five_stages(), {}));
}

TEST(MouseSettingsBlock, ReadBackTakesLightingAndStageAndKeepsWhatTheMouseCannotMean) {
  // Places and values differ in this list, so a missing translation shows: place 3 is sent as 7
  // and must come back as 3.
  const std::vector<int> modes = {0, 1, 5, 7};
  MouseSettings s = five_stages();
  s.light.mode = 3;  // value 7
  s.active_stage = 2;
  const MouseSettingsBlock good = build_mouse_settings_block(s, modes);
  // The read starts from this record and replaces what the block can tell. Its values differ from
  // those in the block, so the origin of each field can be seen in the result.
  const LightInfoRecord current{.mode = 1, .speed = 2, .direction = 3, .zzcc_mode = 4};

  MouseBlockReadBack r = read_mouse_settings_block(good, current, modes);
  EXPECT_TRUE(r.faults.empty());
  EXPECT_EQ(r.light.mode, 3);
  EXPECT_EQ(r.light.speed, 1);
  EXPECT_EQ(r.light.brightness, 4);
  EXPECT_EQ(r.light.direction, 3) << "the direction is not taken";
  EXPECT_EQ(r.light.zzcc_mode, 4);
  EXPECT_EQ((std::array{r.light.red, r.light.green, r.light.blue}), (std::array<uint8_t, 3>{9, 8, 7}));
  EXPECT_EQ(r.active_stage, 2);

  // Three bytes are spoiled, each with its own fault. The lighting fields fall back to the current
  // record, mode 1 and speed 2, while the stage has no fallback and comes back empty.
  MouseSettingsBlock bad = good;
  bad[1] = 6;    // no mode has this value
  bad[3] = 9;    // 5 - 9 would be negative
  bad[12] = 15;  // stage 15 of five
  r = read_mouse_settings_block(bad, current, modes);
  EXPECT_EQ(r.faults.size(), 3u);
  EXPECT_EQ(r.light.mode, 1);
  EXPECT_EQ(r.light.speed, 2);
  EXPECT_FALSE(r.active_stage);
  EXPECT_EQ(r.light.red, 9) << "the good bytes are still taken";

  // Five bytes do not reach byte 12, so a short block yields no stage.
  EXPECT_FALSE(read_mouse_settings_block(std::vector<uint8_t>(5, 1), current, modes).active_stage);
}

TEST(PadSettingsBlock, KeptInListFormSentInDeviceForm) {
  const std::vector<int> modes = {0, 1, 4, 6};
  PadSettingsBlock kept{};
  kept[20] = 0x5A;  // a byte the program does not own goes back as kept
  // The kept block holds the mode's place, 3, and the speed step, 4. The device form built from it
  // holds the value 6 and 5 - 4 = 1.
  put_pad_lighting(kept, {.mode = 3, .brightness = 2, .speed = 4, .direction = 1, .multicolor = 1, .red = 1, .green = 2, .blue = 3});
  const PadSettingsBlock sent = pad_block_to_device(kept, modes);
  EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 9), (std::vector<uint8_t>{0, 6, 2, 1, 1, 1, 1, 2, 3}));
  EXPECT_EQ(sent[20], 0x5A);
  // The conversion must work on a copy. Done in place, a second call would take 6 for a place in a
  // list of four and turn the speed back from 1 to 4.
  EXPECT_EQ(pad_block_to_device(kept, modes), sent) << "sending twice sends the same mode value";
  EXPECT_EQ(kept[1], 3) << "the kept block stays in list form";

  std::vector<const char*> faults;
  EXPECT_EQ(pad_block_from_device(sent, PadSettingsBlock{}, modes, faults), kept);
  EXPECT_TRUE(faults.empty());
  PadSettingsBlock odd = sent;
  odd[1] = 9;
  odd[3] = 200;
  // Neither byte can be translated: 9 is not in the list and 5 - 200 is negative. Both keep the
  // list form of the kept block, 3 and 4, and add one fault each.
  const PadSettingsBlock taken = pad_block_from_device(odd, kept, modes, faults);
  EXPECT_EQ(faults.size(), 2u);
  EXPECT_EQ(taken[1], 3);
  EXPECT_EQ(taken[3], 4);
}

}  // namespace
}  // namespace corvane
