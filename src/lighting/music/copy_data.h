// Data another program copies in over the session bus ("CopyData"): kind 1
// is a spectrum of 500 32-bit values (2000 bytes), kind 2 six 32-bit values
// (24 bytes) for the keyboard; little-endian, as the sending program lays
// them out. Anything else is refused whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvane::lighting::music {

inline constexpr uint32_t kCopySpectrum = 1;
inline constexpr uint32_t kCopyAudioBlock = 2;
inline constexpr size_t kAudioBlockValues = 6;

struct CopiedData {
  uint32_t kind = 0;            // kCopySpectrum or kCopyAudioBlock
  std::vector<int32_t> values;  // 500 or 6
};

// The values of a payload; nullopt for another kind or a size that is not
// exactly the kind's.
std::optional<CopiedData> ParseCopyData(uint32_t kind, std::span<const uint8_t> bytes);

}  // namespace corvane::lighting::music
