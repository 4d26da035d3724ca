// Reduces the change between successive spectra to band values: 25 bands of
// 20 bins for keyboards, 10 for mice. Every band keeps a running mean and
// spread across calls; band values go out on every third spectrum.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "lighting/music/spectrum.h"

namespace corvane::lighting::music {

inline constexpr size_t kKeyboardBands = 25;
inline constexpr size_t kMouseBands = 10;
inline constexpr size_t kBinsPerBand = 20;

using KeyboardBands = std::array<int32_t, kKeyboardBands>;
using MouseBands = std::array<int32_t, kMouseBands>;

template <size_t N>
struct BandStats {
  std::array<int32_t, N> mean{};
  std::array<int32_t, N> spread{};
  int messages = 0;
};

class BandAnalysis {
 public:
  struct Output {
    std::optional<KeyboardBands> keyboard;
    std::optional<MouseBands> mouse;
  };

  // One spectrum message. Each kind's bands are computed once per message,
  // and only for a kind that has a device present.
  Output feed(const Spectrum& spectrum, bool keyboard_present, bool mouse_present);

  const BandStats<kKeyboardBands>& keyboard() const { return keyboard_; }
  const BandStats<kMouseBands>& mouse() const { return mouse_; }

 private:
  Spectrum previous_{};
  BandStats<kKeyboardBands> keyboard_;
  BandStats<kMouseBands> mouse_;
};

}  // namespace corvane::lighting::music
