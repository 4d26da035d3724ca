// The analysis is written for speed (whole-block loops, shared band sums).
// These tests hold it to a plain, bin-by-bin and band-by-band computation of
// the same definitions: spectra and band values must match to the last bit.
#include <gtest/gtest.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "lighting/music/band_analysis.h"
#include "lighting/music/spectrum.h"

namespace corvane::lighting::music {
namespace {

// truncate(sqrt(|X[k]|² / 1024)) capped at 8192 for bins 1..499, one bin at a
// time, through a transform plan of its own.
Spectrum plain_spectrum(const std::vector<int16_t>& samples) {
  double* in = fftw_alloc_real(kBlockSamples);
  fftw_complex* out = fftw_alloc_complex(kBlockSamples / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(kBlockSamples), in, out, FFTW_ESTIMATE);
  for (size_t i = 0; i < kBlockSamples; ++i) in[i] = i < samples.size() ? samples[i] : 0.0;
  fftw_execute(plan);
  Spectrum s{};
  for (size_t k = 1; k < kSpectrumBins; ++k) {
    const double power = (out[k][0] * out[k][0] + out[k][1] * out[k][1]) / 1024.0;
    const double magnitude = std::sqrt(power);
    s[k] = magnitude >= kMaxMagnitude ? kMaxMagnitude : static_cast<int32_t>(magnitude);
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(in);
  return s;
}

// Each band on its own: mean := (mean + Σd) / 20,
// spread := truncate(sqrt((spread + Σ(d − mean)²) / 19)).
struct PlainBands {
  Spectrum previous{};
  BandStats<kKeyboardBands> keyboard;
  BandStats<kMouseBands> mouse;

  template <size_t N>
  static void update(BandStats<N>& stats, const std::array<int64_t, kSpectrumBins>& d) {
    for (size_t b = 0; b < N; ++b) {
      int64_t sum = 0;
      for (size_t i = 20 * b; i < 20 * b + 20; ++i) sum += d[i];
      const int64_t mean = (stats.mean[b] + sum) / 20;
      int64_t squares = stats.spread[b];
      for (size_t i = 20 * b; i < 20 * b + 20; ++i) squares += (d[i] - mean) * (d[i] - mean);
      stats.mean[b] = static_cast<int32_t>(mean);
      stats.spread[b] = static_cast<int32_t>(std::sqrt(static_cast<double>(squares) / 19));
    }
  }

  BandAnalysis::Output feed(const Spectrum& s, bool with_keyboard, bool with_mouse) {
    std::array<int64_t, kSpectrumBins> d{};
    for (size_t k = 0; k < kSpectrumBins; ++k) d[k] = std::abs(int64_t{s[k]} - previous[k]);
    previous = s;
    ++keyboard.messages;
    ++mouse.messages;
    BandAnalysis::Output out;
    if (with_keyboard) {
      update(keyboard, d);
      if (keyboard.messages > 2) out.keyboard = keyboard.mean, keyboard.messages = 0;
    }
    if (with_mouse) {
      update(mouse, d);
      if (mouse.messages > 2) out.mouse = mouse.mean, mouse.messages = 0;
    }
    return out;
  }
};

// A fixed pseudo-random sequence, so every run sees the same blocks.
struct Lcg {
  uint32_t state;
  int16_t next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<int16_t>(state >> 16);
  }
};

std::vector<int16_t> tones(size_t n, double a, double fa, double b, double fb) {
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * static_cast<double>(i) / kBlockSamples;
    out[i] = static_cast<int16_t>(a * std::sin(fa * t) + b * std::sin(fb * t));
  }
  return out;
}

std::vector<int16_t> noise(size_t n, uint32_t seed, int shift) {
  Lcg lcg{seed};
  std::vector<int16_t> out(n);
  for (int16_t& v : out) v = static_cast<int16_t>(lcg.next() >> shift);
  return out;
}

std::vector<int16_t> square(size_t n, size_t period) {
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = (i / (period / 2)) % 2 ? -32768 : 32767;
  return out;
}

struct Block {
  const char* name;
  std::vector<int16_t> samples;
};

std::vector<Block> blocks() {
  return {
      {"two tones", tones(kBlockSamples, 9000, 37, 3000, 211)},
      {"full-scale noise", noise(kBlockSamples, 1, 0)},
      {"quiet noise", noise(kBlockSamples, 7, 8)},
      {"clipped square (capped bins)", square(kBlockSamples, 64)},
      {"silence", std::vector<int16_t>(kBlockSamples)},
      {"short block, padded", tones(300, 20000, 5, 9000, 400)},
      {"long block, cut", noise(1500, 99, 2)},
      {"empty", {}},
      {"one value", {12345}},
  };
}

TEST(MusicReference, SpectraMatchBinByBin) {
  SpectrumAnalyser fft;
  for (const Block& b : blocks()) {
    const Spectrum got = fft.analyse(b.samples);
    const Spectrum want = plain_spectrum(b.samples);
    for (size_t k = 0; k < kSpectrumBins; ++k) ASSERT_EQ(got[k], want[k]) << b.name << " bin " << k;
  }
  // The blocks reach both ends of the range, so the cap and 0 are both covered.
  const Spectrum capped = plain_spectrum(square(kBlockSamples, 64));
  EXPECT_EQ(*std::max_element(capped.begin() + 1, capped.end()), kMaxMagnitude);
}

TEST(MusicReference, BandsMatchBandByBandOverASequence) {
  // Which kinds are present changes along the way, so the running state of
  // each kind is held to the plain computation whether it is updated or not.
  struct Presence {
    bool keyboard, mouse;
  };
  const std::vector<Presence> presence = {{true, true}, {true, false}, {false, true}, {true, true}, {false, false}};
  SpectrumAnalyser fft;
  BandAnalysis fast;
  PlainBands plain;
  const std::vector<Block> all = blocks();
  size_t message = 0;
  for (int round = 0; round < 4; ++round)
    for (const Block& b : all) {
      const Presence p = presence[message % presence.size()];
      const Spectrum s = plain_spectrum(b.samples);
      const BandAnalysis::Output got = fast.feed(s, p.keyboard, p.mouse);
      const BandAnalysis::Output want = plain.feed(s, p.keyboard, p.mouse);
      SCOPED_TRACE(::testing::Message() << "message " << message << " (" << b.name << ")");
      ASSERT_EQ(got.keyboard, want.keyboard);
      ASSERT_EQ(got.mouse, want.mouse);
      ASSERT_EQ(fast.keyboard().mean, plain.keyboard.mean);
      ASSERT_EQ(fast.keyboard().spread, plain.keyboard.spread);
      ASSERT_EQ(fast.mouse().mean, plain.mouse.mean);
      ASSERT_EQ(fast.mouse().spread, plain.mouse.spread);
      ++message;
    }
  EXPECT_GT(*std::max_element(plain.keyboard.spread.begin(), plain.keyboard.spread.end()), 0) << "the blocks move the bands";
}

TEST(MusicReference, OutOfRangeMagnitudesCountAsTheNearestEnd) {
  // Another program can hand over any 32-bit values; differences of such
  // values must not overflow, and they count as 0 or 8192.
  struct Case {
    int32_t given, counted;
  };
  const std::vector<Case> cases = {{std::numeric_limits<int32_t>::min(), 0},
                                   {std::numeric_limits<int32_t>::max(), kMaxMagnitude},
                                   {-5, 0},
                                   {9000, kMaxMagnitude},
                                   {4000, 4000}};
  BandAnalysis given;
  BandAnalysis counted;
  for (size_t message = 0; message < 6; ++message) {
    Spectrum raw{};
    Spectrum clamped{};
    for (size_t k = 0; k < kSpectrumBins; ++k) {
      const Case& c = cases[(k + message) % cases.size()];
      raw[k] = c.given;
      clamped[k] = c.counted;
    }
    const auto got = given.feed(raw, true, true);
    const auto want = counted.feed(clamped, true, true);
    ASSERT_EQ(got.keyboard, want.keyboard) << message;
    ASSERT_EQ(got.mouse, want.mouse) << message;
    ASSERT_EQ(given.keyboard().spread, counted.keyboard().spread) << message;
  }
  EXPECT_GT(given.keyboard().mean[0], 0) << "the changes reached the bands";
}

}  // namespace
}  // namespace corvane::lighting::music
