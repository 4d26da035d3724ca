// The bytes the keyboard and the bitmap files take, and the screen's limits.
#include <gtest/gtest.h>

#include <array>

#include "screen/frame_bitmap.h"
#include "screen/screen_geometry.h"
#include "screen/upload_data.h"

namespace corvane {
namespace {

// Pins exact bytes and limits with small inputs whose results can be worked out by hand, without a
// device or a file. Frames go through the upload encoder, which gives 16-bit pixels padded to
// whole pages, and through the bitmap encoder, which gives a header and 32-bit pixels. The
// geometry tests cover the editor zoom, the size read from device info, the interval text and the
// frame limit of each mode.
TEST(UploadData, ColoursBecomeRgb565HighByteFirst) {
  struct Case {
    Rgb colour;
    uint8_t high, low;
  };
  // Red and blue keep their top 5 bits and green its top 6. (8, 4, 8) becomes 1, 1, 1, the lowest
  // bit of each field: 0x0800 + 0x0020 + 0x0001 = 0x0821.
  for (const Case& c : {Case{{255, 0, 0}, 0xF8, 0x00}, Case{{0, 255, 0}, 0x07, 0xE0}, Case{{8, 4, 8}, 0x08, 0x21},
                        Case{{0, 0, 255}, 0x00, 0x1F}, Case{{255, 255, 255}, 0xFF, 0xFF}}) {
    ScreenFrame f = ScreenFrame::blank(1, 1, kWhite, c.colour);
    const std::vector<uint8_t> data = frame_upload_data(f);
    EXPECT_EQ(data[0], c.high) << int(c.colour.red) << "," << int(c.colour.green) << "," << int(c.colour.blue);
    EXPECT_EQ(data[1], c.low);
  }
}

TEST(UploadData, FramesArePaddedWithFFToWholePages) {
  const ScreenFrame full = ScreenFrame::blank(240, 135, kWhite, kBlack);
  const std::vector<uint8_t> one = frame_upload_data(full);
  // 240 x 135 x 2 = 64800 bytes need two pages of 32768, which leaves 736 bytes of padding.
  ASSERT_EQ(one.size(), 65536u);
  EXPECT_EQ(std::count(one.begin(), one.begin() + 64800, 0x00), 64800);
  EXPECT_EQ(std::count(one.begin() + 64800, one.end(), 0xFF), 65536 - 64800);
  EXPECT_EQ(padded_frame_size(32768), 32768u) << "a whole page gets no padding";
  EXPECT_EQ(padded_frame_size(32769), 65536u);
  const std::array<ScreenFrame, 3> three{full, full, full};
  EXPECT_EQ(frames_upload_data(three).size(), 3u * 65536u);
}

TEST(UploadData, InvertedPixelsAreSentAsTheirComplement) {
  ScreenFrame f = ScreenFrame::blank(2, 1, kWhite, {255, 0, 0});
  f.invert();
  const std::vector<uint8_t> data = frame_upload_data(f);
  EXPECT_EQ(data[0], 0x07);  // (0, 255, 255)
  EXPECT_EQ(data[1], 0xFF);
  f.invert();
  EXPECT_EQ(frame_upload_data(f)[0], 0xF8) << "a second invert restores the colour";
}

TEST(UploadData, HexTextHasTwoLowercaseDigitsPerByte) {
  // 0x00 and 0x0F would lose a digit if leading zeros were dropped.
  const std::array<uint8_t, 4> bytes{0x00, 0xAB, 0x0F, 0xFF};
  EXPECT_EQ(upload_data_hex(bytes), "00ab0fff");
}

TEST(FrameBitmap, TopDown32BitLayout) {
  ScreenFrame f = ScreenFrame::blank(240, 135, kWhite, {1, 2, 3});
  f.pixels[1] = {10, 20, 30};
  const std::vector<uint8_t> bmp = encode_frame_bitmap(f);
  ASSERT_EQ(bmp.size(), 129654u);
  // Header fields are little-endian. The cast makes the result unsigned, so a top byte of 0x80 or
  // more does not turn it negative.
  auto u32 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24; };
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(u32(2), 129654u);
  EXPECT_EQ(u32(6), 0u);
  // Pixels start after a 14-byte file header and a 40-byte info header; 54 + 240 x 135 x 4 =
  // 129654.
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 240u);
  // A negative height marks the rows as stored from the top down.
  EXPECT_EQ(static_cast<int32_t>(u32(22)), -135);
  EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
  EXPECT_EQ(bmp[28] | bmp[29] << 8, 32);
  EXPECT_EQ(u32(30), 0u) << "no compression";
  EXPECT_EQ(u32(34), 129600u);
  // Each pixel is stored as blue, green, red and 255, so {1, 2, 3} becomes 3, 2, 1, 255.
  EXPECT_EQ((std::vector<uint8_t>(bmp.begin() + 54, bmp.begin() + 62)),
            (std::vector<uint8_t>{3, 2, 1, 255, 30, 20, 10, 255}));
}

TEST(ScreenGeometry, EditorZoomAndUnusableScreens) {
  EXPECT_EQ(editor_zoom({240, 135}), 2);
  EXPECT_EQ(editor_zoom({120, 67}), 4);
  EXPECT_EQ(editor_zoom({100, 50}), 4) << "the largest even size: 4.8 gives 4";
  // A side of 0 has no usable zoom and must not become a divisor.
  EXPECT_EQ(editor_zoom({0, 135}), 0);
  EXPECT_EQ(editor_zoom({240, 0}), 0);
  std::array<uint8_t, kDeviceInfoSize> info{};
  info[31] = 255;
  info[32] = 200;
  info[35] = 80;
  info[36] = 1;
  const ScreenGeometry g = screen_geometry_from_info(info);
  EXPECT_EQ(g, (ScreenGeometry{240, 135, true, 80})) << "a larger size is limited to the frame buffer";
}

TEST(ScreenGeometry, FrameIntervalText) {
  // Numbers are held to 60..65535, even those too long for an int; text that is empty or no number
  // gives 100.
  const std::pair<const char*, int> cases[] = {{"", 100}, {"20", 60}, {"60", 60}, {"250", 250},
                                               {"65535", 65535}, {"70000", 65535}, {"abc", 100}, {"-5", 60},
                                               {"99999999999999999999", 65535}};
  for (const auto& [text, want] : cases) EXPECT_EQ(frame_interval_from_text(text), want) << '"' << text << '"';
  EXPECT_EQ(mode_frame_limit(0), 30);
  EXPECT_EQ(mode_frame_limit(1), 80);
  EXPECT_EQ(mode_frame_limit(2), 80);
}

}  // namespace
}  // namespace corvane
