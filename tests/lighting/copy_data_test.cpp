// Data other programs copy in: only a whole payload of its kind's size is
// taken, its values little-endian and signed.
#include "lighting/music/copy_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvane::lighting::music {
namespace {

// Payloads are built byte by byte, low byte first, so the expected layout doesn't depend on the
// machine running the test. Values beyond those given are padded with zeros up to the count, which
// lets a short list fill a payload of the full size. ParseCopyData is then checked first for which
// sizes it takes for a kind, and after that for the values it yields.
std::vector<uint8_t> le32(const std::vector<int32_t>& values, size_t count) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < count; ++i) {
    const auto v = static_cast<uint32_t>(i < values.size() ? values[i] : 0);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
  }
  return out;
}

TEST(CopyData, OnlyAWholePayloadOfItsKindIsTaken) {
  struct Case {
    uint32_t kind;
    size_t bytes;
    bool taken;
  };
  // Kind 1 takes exactly 2000 bytes, or 500 values, and kind 2 exactly 24, or 6 values. Sizes one
  // value off, a size that isn't a multiple of four, and each kind's size under the other kind are
  // all refused.
  for (const Case c : {Case{1, 2000, true}, Case{2, 24, true}, Case{1, 1996, false}, Case{1, 2004, false},
                       Case{2, 20, false}, Case{2, 25, false}, Case{2, 2000, false}, Case{1, 24, false},
                       Case{0, 24, false}, Case{3, 24, false}, Case{0xFFFFFFFF, 2000, false}, Case{2, 0, false}}) {
    const std::vector<uint8_t> bytes(c.bytes, 0x7F);
    const auto copied = ParseCopyData(c.kind, bytes);
    ASSERT_EQ(copied.has_value(), c.taken) << "kind " << c.kind << ", " << c.bytes << " bytes";
    if (copied) {
      EXPECT_EQ(copied->kind, c.kind);
      EXPECT_EQ(copied->values.size(), c.bytes / 4);
    }
  }
}

TEST(CopyData, ValuesAreSignedLittleEndian) {
  // 0x01020304 has four different bytes, so a wrong byte order shows; the two limits exercise the
  // sign bit.
  const std::vector<int32_t> block{1, -2, 0x01020304, INT32_MIN, INT32_MAX, 600};
  const auto copied = ParseCopyData(kCopyAudioBlock, le32(block, 6));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->values, block);

  // Three values padded to 500 make the full 2000 bytes. 70000 doesn't fit in 16 bits, so it would
  // expose a narrowed value.
  const auto spectrum = ParseCopyData(kCopySpectrum, le32({8192, -1, 70000}, 500));
  ASSERT_TRUE(spectrum);
  EXPECT_EQ(spectrum->values[0], 8192);
  EXPECT_EQ(spectrum->values[1], -1);
  EXPECT_EQ(spectrum->values[2], 70000);
  EXPECT_EQ(spectrum->values[499], 0);
}

}  // namespace
}  // namespace corvane::lighting::music
