// The music analysis: samples to spectrum, spectrum changes to band values,
// the band level and the beat trigger.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "lighting/music/band_analysis.h"
#include "lighting/music/music_levels.h"
#include "lighting/music/spectrum.h"

namespace corvane::lighting::music {
namespace {

// A sine that completes `cycles` periods in one 1024-value block lands
// entirely in bin `cycles`.
std::vector<int16_t> sine(double cycles, double amplitude, size_t n = kBlockSamples) {
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * cycles * static_cast<double>(i) / kBlockSamples)));
  return out;
}

TEST(BandLevel, WorkedValues) {
  struct Case {
    int32_t v;
    int x;
  };
  for (const Case& c : {Case{0, 600}, Case{1000, 300}, Case{1999, 1}, Case{2000, 0}, Case{2003, 0}, Case{2004, 500},
                        Case{8192, 500}, Case{1 << 30, 500}, Case{-2000, 1200}})
    EXPECT_EQ(level_of_band(c.v), c.x) << c.v;
}

TEST(Beat, AccumulatesUntilSeventyOne) {
  struct Case {
    int32_t value;
    std::vector<bool> fires;
    int left;
  };
  const std::vector<Case> cases = {
      {2000, {false, false, true}, 0},                // 25 per call: 25, 50, 75
      {0, {false, false, false, false, false}, 0},    // silence adds nothing
      {1000, {false, false, false, false, false, true}, 0},  // 13 per call: 78 on the sixth
      {2004, {false, false, false}, 15},              // x = 500 everywhere: 5 per call
  };
  for (const Case& c : cases) {
    BeatAccumulator beat;
    const std::vector<int32_t> bands(25, c.value);
    for (size_t i = 0; i < c.fires.size(); ++i) EXPECT_EQ(beat.add(bands), c.fires[i]) << c.value << " call " << i + 1;
    EXPECT_EQ(beat.value(), c.left) << c.value;
  }
  BeatAccumulator beat;
  EXPECT_FALSE(beat.add({})) << "no bands: nothing to average";
}

TEST(Spectrum, SineLandsInItsBinAndLoudnessIsCapped) {
  SpectrumAnalyser fft;
  struct Case {
    double cycles, amplitude;
    size_t bin;
    int32_t magnitude;  // A × 512 / sqrt(1024) = 16 A for a bin-centred sine
  };
  for (const Case& c : {Case{45, 400, 45, 6400}, Case{300, 100, 300, 1600}, Case{7, 32767, 7, kMaxMagnitude}}) {
    const Spectrum s = fft.analyse(sine(c.cycles, c.amplitude));
    EXPECT_NEAR(s[c.bin], c.magnitude, 1) << c.cycles;
    EXPECT_EQ(s[0], 0);
    // Rounding the sine to 16 bits leaves a trace of noise in the other bins.
    for (size_t k = 1; k < kSpectrumBins; ++k)
      if (k != c.bin) {
        EXPECT_LE(s[k], 3) << c.cycles << " bin " << k;
      }
  }
}

TEST(Spectrum, ShortBlocksArePaddedAndSilenceIsZero) {
  SpectrumAnalyser fft;
  EXPECT_EQ(fft.analyse({}), Spectrum{}) << "an empty packet is silence";
  EXPECT_EQ(fft.analyse(std::vector<int16_t>(kBlockSamples, 0)), Spectrum{});
  const std::vector<int16_t> dc(kBlockSamples, 1000);
  EXPECT_EQ(fft.analyse(dc), Spectrum{}) << "a constant offset lives in bin 0, which is always 0";
  // Half a block: the tone is there, smeared over neighbouring bins, at half the height.
  const Spectrum half = fft.analyse(sine(64, 400, kBlockSamples / 2));
  EXPECT_NEAR(half[64], 3200, 2);
  EXPECT_GT(half[65], 0) << "the missing half is zeros, not a repeat";
  // Only the first 1024 values of a longer packet count.
  std::vector<int16_t> longer = sine(45, 400);
  longer.resize(4 * kBlockSamples, 30000);
  EXPECT_NEAR(fft.analyse(longer)[45], 6400, 1);
}

TEST(Spectrum, SamplesAreSignedLittleEndian) {
  const std::vector<uint8_t> bytes = {0x34, 0x12, 0x01, 0x80, 0xFF, 0xFF, 0x7F};
  std::vector<int16_t> out(8, 99);
  ASSERT_EQ(samples_from_bytes(bytes, out), 3u) << "an odd last byte is dropped";
  EXPECT_EQ(out[0], 0x1234);
  EXPECT_EQ(out[1], -32767);
  EXPECT_EQ(out[2], -1);
  std::vector<int16_t> small(1);
  EXPECT_EQ(samples_from_bytes(bytes, small), 1u) << "never past the output";
}

TEST(Bands, RunningMeanOfTheChangeGoesOutEveryThirdMessage) {
  BandAnalysis bands;
  Spectrum loud{};
  loud[45] = 2000;  // keyboard band 2 (bins 40..59), mouse band 2 as well
  // The change: 2000 (on), 2000 (off), 2000 (on again).
  const auto first = bands.feed(loud, true, true);
  EXPECT_FALSE(first.keyboard);
  EXPECT_FALSE(first.mouse);
  EXPECT_EQ(bands.keyboard().mean[2], 100);  // (0 + 2000) / 20
  EXPECT_EQ(bands.keyboard().spread[2], 447);  // sqrt((19 × 100² + 1900²) / 19)
  EXPECT_FALSE(bands.feed(Spectrum{}, true, true).keyboard);
  EXPECT_EQ(bands.keyboard().mean[2], 105);  // (100 + 2000) / 20
  const auto third = bands.feed(loud, true, true);
  ASSERT_TRUE(third.keyboard);
  ASSERT_TRUE(third.mouse);
  EXPECT_EQ((*third.keyboard)[2], 105);  // (105 + 2000) / 20
  EXPECT_EQ((*third.mouse)[2], 105);
  for (size_t b = 0; b < kKeyboardBands; ++b)
    if (b != 2) {
      EXPECT_EQ((*third.keyboard)[b], 0) << b;
    }
}

}  // namespace
}  // namespace corvane::lighting::music
