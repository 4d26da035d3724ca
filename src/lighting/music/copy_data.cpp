/*
 * Checks a copied-in payload's size against its kind and assembles its little-endian values.
 */
#include "lighting/music/copy_data.h"

#include "lighting/music/spectrum.h"

namespace corvane::lighting::music {

std::optional<CopiedData> ParseCopyData(uint32_t kind, std::span<const uint8_t> bytes) {
  const size_t count = kind == kCopySpectrum ? kSpectrumBins : kind == kCopyAudioBlock ? kAudioBlockValues : 0;
  // A count of 0 marks an unknown kind; without that test an empty payload would match it.
  if (count == 0 || bytes.size() != count * 4) return std::nullopt;
  CopiedData out{kind, std::vector<int32_t>(count)};
  for (size_t i = 0; i < count; ++i) {
    uint32_t v = 0;
    for (size_t b = 0; b < 4; ++b) v |= uint32_t{bytes[4 * i + b]} << (8 * b);
    out.values[i] = static_cast<int32_t>(v);
  }
  return out;
}

}  // namespace corvane::lighting::music
