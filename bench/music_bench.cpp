// The music analysis of one capture block (1024 values to a spectrum, then
// the 25 keyboard and 10 mouse bands) against FFTW's bare transform of the
// same block. Target: at most twice the bare transform.
#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/ratio_reporter.h"
#include "lighting/music/band_analysis.h"
#include "lighting/music/spectrum.h"

namespace corvane {
namespace {

using namespace lighting::music;

std::vector<int16_t> block() {
  std::vector<int16_t> out(kBlockSamples);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(9000 * std::sin(2 * std::numbers::pi * 37 * static_cast<double>(i) / kBlockSamples) +
                                  3000 * std::sin(2 * std::numbers::pi * 211 * static_cast<double>(i) / kBlockSamples));
  return out;
}

void BM_BareTransform(benchmark::State& state) {
  const std::vector<int16_t> samples = block();
  double* in = fftw_alloc_real(kBlockSamples);
  fftw_complex* out = fftw_alloc_complex(kBlockSamples / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(kBlockSamples), in, out, FFTW_ESTIMATE);
  for (auto _ : state) {
    for (size_t i = 0; i < kBlockSamples; ++i) in[i] = samples[i];
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(in);
}
BENCHMARK(BM_BareTransform);

void BM_BlockToBands(benchmark::State& state) {
  const std::vector<int16_t> samples = block();
  SpectrumAnalyser fft;
  BandAnalysis bands;
  for (auto _ : state) {
    const auto out = bands.feed(fft.analyse(samples), true, true);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_BlockToBands);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::bench::run_with_ratios(argc, argv, {{"BM_BlockToBands", "BM_BareTransform", 2.0}});
}
