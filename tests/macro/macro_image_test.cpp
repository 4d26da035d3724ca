// The macro image's bytes.
#include <gtest/gtest.h>

#include <vector>

#include "macro/macro_image.h"

#include "macro_key_event.h"

namespace corvane {
namespace {

using test_macro::key;

// Checks the byte layout of a macro image: a 16-byte header, a table of 2-byte offsets, then one
// block per macro, made of 4 bytes and 4 more per event. One test compares a whole image, while
// the others check offsets, single records and capacity figures.
std::vector<MacroEvent> events(size_t n) { return std::vector<MacroEvent>(n, key(true, 4, 0)); }

// Reads two bytes with the low one first; at + 1 must lie inside the image.
uint16_t word(const std::vector<uint8_t>& image, size_t at) {
  return static_cast<uint16_t>(image[at] | (image[at + 1] << 8));
}

TEST(MacroImage, KeyAPressedAndReleasedIsTheDocumentedImage) {
  const MacroBlocks blocks{{key(true, 0x04, 50), key(false, 0x04, 0)}};
  // Length 0x1E is 30: header 16, one offset 2, block start 4, two events 8. The offset 0x12 is
  // 18, where the block begins with its count 2. The press is delay 50 (0x32, 0x00), type 0x0A
  // with the top bit set (0x8A), then key 4.
  const std::vector<uint8_t> expected{0xAA, 0x55, 0x1E, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0x12, 0x00, 0x02, 0x00, 0x00, 0x00, 0x32, 0x00, 0x8A, 0x04,
                                      0x00, 0x00, 0x0A, 0x04};
  EXPECT_EQ(build_macro_image(blocks), expected);
}

TEST(MacroImage, OffsetsAndLengthFollowTheBlocks) {
  struct Case {
    std::vector<size_t> counts;
    size_t length;
    std::vector<uint16_t> offsets;
  };
  // For {0, 5, 1} the table ends at 16 + 6 = 22. The empty block still takes 4 bytes, so the next
  // starts at 26, and its 4 + 20 bytes put the last at 50.
  const Case cases[] = {
      {{3}, 34, {18}},
      {{1, 2}, 40, {20, 28}},
      {{0, 5, 1}, 16 + 6 + 4 + 24 + 8, {22, 26, 50}},
  };
  for (const Case& c : cases) {
    MacroBlocks blocks;
    for (size_t n : c.counts) blocks.push_back(events(n));
    const std::vector<uint8_t> image = build_macro_image(blocks);
    // ASSERT, because the offsets read below would run past the end of an image that is too short.
    ASSERT_EQ(image.size(), c.length);
    EXPECT_EQ(macro_image_length(blocks), c.length);
    EXPECT_EQ(word(image, 2), c.length);
    EXPECT_EQ(word(image, 4), c.counts.size());
    for (size_t slot = 0; slot < c.counts.size(); ++slot) {
      EXPECT_EQ(word(image, 16 + 2 * slot), c.offsets[slot]);
      EXPECT_EQ(word(image, c.offsets[slot]), c.counts[slot]) << "each block starts with its event count";
    }
  }
}

TEST(MacroImage, EventRecords) {
  struct Case {
    MacroEvent event;
    std::array<uint8_t, 4> bytes;
  };
  // The delay is stored low byte first (300 is 0x2C, 0x01), and a press adds 0x80 to the type.
  const Case cases[] = {
      {{true, 0x01, macro_type::mouse_button, 300}, {0x2C, 0x01, 0x81, 0x01}},
      {{false, 0x01, macro_type::mouse_button, 0}, {0x00, 0x00, 0x01, 0x01}},
      {{true, 0x02, macro_type::modifier, 65535}, {0xFF, 0xFF, 0x89, 0x02}},
      {{false, 44, macro_type::move_x, 5}, {0x05, 0x00, 0x04, 44}},
      {{false, 1, 0xC5, 0}, {0x00, 0x00, 0x45, 1}},  // a type of 128 or more cannot fake the press bit
  };
  for (const Case& c : cases) EXPECT_EQ(encode_macro_event(c.event), c.bytes);
}

TEST(MacroImage, CapacityAndOverflowCount) {
  std::vector<uint8_t> info(37, 0);
  info[6] = 8;
  EXPECT_EQ(macro_capacity(info), 1024u);
  struct Case {
    size_t length, capacity;
    int overflow;
  };
  // The expected count is the whole 4-byte records in the excess plus one: 6 bytes over gives 2,
  // exactly 4 over also gives 2, and 34 over gives 9. A macro that just fits gives 0.
  for (const Case c : {Case{1030, 1024, 2}, Case{1024, 1024, 0}, Case{1025, 1024, 1}, Case{1028, 1024, 2},
                       Case{34, 0, 9}})
    EXPECT_EQ(macro_overflow(c.length, c.capacity), c.overflow) << c.length << " in " << c.capacity;
}

}  // namespace
}  // namespace corvane
