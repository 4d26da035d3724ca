// The magnitude spectrum of one capture block: 1024 consecutive 16-bit
// values (channels left interleaved, missing values 0) through a 1024-point
// transform, bins 1..499 as truncate(sqrt(|X[k]|² / 1024)) capped at 8192.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::lighting::music {

inline constexpr size_t kBlockSamples = 1024;
inline constexpr size_t kSpectrumBins = 500;
inline constexpr int32_t kMaxMagnitude = 8192;

using Spectrum = std::array<int32_t, kSpectrumBins>;

// Signed 16-bit little-endian values of a byte block; an odd last byte is dropped.
size_t samples_from_bytes(std::span<const uint8_t> bytes, std::span<int16_t> out);

// Owns one transform plan and its buffers; one per capture thread.
class SpectrumAnalyser {
 public:
  SpectrumAnalyser();
  ~SpectrumAnalyser();
  SpectrumAnalyser(const SpectrumAnalyser&) = delete;
  SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

  // Uses the first 1024 values; fewer are padded with 0.
  Spectrum analyse(std::span<const int16_t> samples);

 private:
  double* in_;
  void* out_;   // fftw_complex[kBlockSamples / 2 + 1]
  void* plan_;  // fftw_plan
};

}  // namespace corvane::lighting::music
