#include "lighting/music/spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace corvane::lighting::music {
namespace {

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex& planner_mutex() {
  static std::mutex m;
  return m;
}

}  // namespace

size_t samples_from_bytes(std::span<const uint8_t> bytes, std::span<int16_t> out) {
  const size_t n = std::min(bytes.size() / 2, out.size());
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  return n;
}

SpectrumAnalyser::SpectrumAnalyser() {
  std::lock_guard lock(planner_mutex());
  in_ = fftw_alloc_real(kBlockSamples);
  auto* out = fftw_alloc_complex(kBlockSamples / 2 + 1);
  out_ = out;
  // The input is real (imaginary parts 0), so the real-input transform gives
  // the same bins as the complex one at half the work.
  plan_ = fftw_plan_dft_r2c_1d(static_cast<int>(kBlockSamples), in_, out, FFTW_ESTIMATE);
}

SpectrumAnalyser::~SpectrumAnalyser() {
  std::lock_guard lock(planner_mutex());
  fftw_destroy_plan(static_cast<fftw_plan>(plan_));
  fftw_free(out_);
  fftw_free(in_);
}

Spectrum SpectrumAnalyser::analyse(std::span<const int16_t> samples) {
  const size_t n = std::min(samples.size(), kBlockSamples);
  for (size_t i = 0; i < n; ++i) in_[i] = samples[i];
  std::fill(in_ + n, in_ + kBlockSamples, 0.0);
  fftw_execute(static_cast<fftw_plan>(plan_));
  const auto* out = static_cast<const fftw_complex*>(out_);
  Spectrum s{};
  for (size_t k = 1; k < kSpectrumBins; ++k) {
    const double power = (out[k][0] * out[k][0] + out[k][1] * out[k][1]) / static_cast<double>(kBlockSamples);
    // Not negative, so the conversion truncates as the spectrum wants.
    const double magnitude = std::min(std::sqrt(power), static_cast<double>(kMaxMagnitude));
    s[k] = static_cast<int32_t>(magnitude);
  }
  return s;
}

}  // namespace corvane::lighting::music
