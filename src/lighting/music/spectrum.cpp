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

// All 500 bins in one branch-free pass (the caller clears bin 0), so the
// square roots run side by side, four at a time where the processor has the
// wider registers. The power is never negative, so the conversion truncates
// as the spectrum wants. The clones are chosen by an ifunc resolver that runs
// while the program is being loaded, before ThreadSanitizer's runtime is set
// up (the program crashes there), so a TSan build keeps the portable version.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void magnitudes(const fftw_complex* out, Spectrum& s) {
  for (size_t k = 0; k < kSpectrumBins; ++k) {
    const double power = (out[k][0] * out[k][0] + out[k][1] * out[k][1]) / static_cast<double>(kBlockSamples);
    s[k] = static_cast<int32_t>(std::min(std::sqrt(power), static_cast<double>(kMaxMagnitude)));
  }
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
  // A whole block (the usual packet) is converted by a loop of fixed length,
  // which the compiler runs several values at a time.
  if (samples.size() >= kBlockSamples) {
    for (size_t i = 0; i < kBlockSamples; ++i) in_[i] = samples[i];
  } else {
    std::copy(samples.begin(), samples.end(), in_);
    std::fill(in_ + samples.size(), in_ + kBlockSamples, 0.0);
  }
  fftw_execute(static_cast<fftw_plan>(plan_));
  const auto* out = static_cast<const fftw_complex*>(out_);
  Spectrum s;
  magnitudes(out, s);
  s[0] = 0;
  return s;
}

}  // namespace corvane::lighting::music
