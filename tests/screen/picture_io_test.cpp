// Pictures and animations read with OpenCV, and the bad files users will try.
#include <gtest/gtest.h>

#include <string>

#include "screen/picture_io.h"
#include "screen_fixtures.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::kScreen;

TEST(PictureImport, APictureIsResizedToExactlyTheScreen) {
  testing::ScratchFolder scratch;
  // The scalar is blue 30, green 20, red 10, so the result reads 10, 20, 30. The picture is
  // exactly eight times the screen in both directions, and its single colour survives the
  // resizing.
  const fs::path big = test::write_png(scratch / "big.png", 1920, 1080, cv::Scalar(30, 20, 10));
  const PictureRead read = read_picture(big, kScreen, true);
  ASSERT_EQ(read.error, PictureError::none);
  ASSERT_EQ(read.frames.size(), 1u);
  ASSERT_EQ(read.frames[0].size(), 240u * 135u);
  EXPECT_EQ(read.frames[0][0], (Rgb{10, 20, 30}));
}

TEST(PictureImport, APictureOfScreenSizeIsCopiedUnchanged) {
  testing::ScratchFolder scratch;
  cv::Mat m(135, 240, CV_8UC3);
  // With random pixels, smoothing or a shift by one pixel would change the values, and PNG stores
  // them without loss.
  cv::randu(m, 0, 256);
  cv::imwrite((scratch / "exact.png").string(), m);
  const PictureRead read = read_picture(scratch / "exact.png", kScreen, true);
  ASSERT_EQ(read.error, PictureError::none);
  // The spots are the first pixel, the end of the first row, row 67 column 100, and the last
  // pixel. Frames are stored row by row, so i / 240 is the row and i % 240 the column.
  for (int i : {0, 239, 240 * 67 + 100, 240 * 135 - 1}) {
    const cv::Vec3b p = m.at<cv::Vec3b>(i / 240, i % 240);
    EXPECT_EQ(read.frames[0][static_cast<size_t>(i)], (Rgb{p[2], p[1], p[0]})) << i;
  }
}

TEST(PictureImport, ARotatedScreenTakesPicturesAQuarterTurned) {
  testing::ScratchFolder scratch;
  // 2 wide, 3 high; the screen is 3 wide, 2 high, mounted rotated.
  cv::Mat m(3, 2, CV_8UC3, cv::Scalar(0, 0, 0));
  // The matrix is addressed by row, then column, so this is row 0, column 1.
  m.at<cv::Vec3b>(0, 1) = cv::Vec3b(0, 0, 255);  // top right is red
  cv::imwrite((scratch / "tall.png").string(), m);
  const ScreenGeometry rotated{3, 2, true, 80};
  const PictureRead read = read_picture(scratch / "tall.png", rotated, true);
  ASSERT_EQ(read.error, PictureError::none);
  // Transposed, (0,1) goes to (1,0); flipped about the horizontal axis, to row 0 of 2: (0,0).
  EXPECT_EQ(read.frames[0][0], (Rgb{255, 0, 0}));
  // With the last argument false the picture is only fitted to 3 x 2. Its top left corner was
  // black and stays black.
  EXPECT_EQ(read_picture(scratch / "tall.png", rotated, false).frames[0][0], (Rgb{0, 0, 0}))
      << "stored bitmaps are not turned again";
}

TEST(PictureImport, GifAndVideoFramesAreRead) {
  testing::ScratchFolder scratch;
  const fs::path gif = test::write_bytes(
      scratch / "three.gif",
      std::string_view(reinterpret_cast<const char*>(test::kThreeFrameGif.data()), test::kThreeFrameGif.size()));
  PictureRead read = read_animation(gif, kScreen, 80);
  ASSERT_EQ(read.error, PictureError::none);
  ASSERT_EQ(read.frames.size(), 3u);
  // Each frame has its own colour and is checked at a different spot, so frames in the wrong order
  // or only partly filled would show.
  EXPECT_EQ(read.frames[0][0], (Rgb{255, 0, 0}));
  EXPECT_EQ(read.frames[1][5], (Rgb{0, 0, 255}));
  EXPECT_EQ(read.frames[2][240 * 135 - 1], (Rgb{0, 255, 0}));

  ASSERT_TRUE(test::write_video(scratch / "clip.avi", 5));
  read = read_animation(scratch / "clip.avi", kScreen, 80);
  ASSERT_EQ(read.error, PictureError::none);
  EXPECT_EQ(read.frames.size(), 5u);
  EXPECT_EQ(read.frames[0].size(), 240u * 135u);
}

TEST(PictureImport, AnimationsOverTheLimitAreRefusedAfterReadingOneFrameMore) {
  testing::ScratchFolder scratch;
  ASSERT_TRUE(test::write_video(scratch / "long.avi", 12));
  // The limit is a refusal and not a cut: of 12 frames with room for 4, none are returned, so a
  // caller can't mistake the first four for the whole animation.
  const PictureRead over = read_animation(scratch / "long.avi", kScreen, 4);
  EXPECT_EQ(over.error, PictureError::too_many_frames);
  EXPECT_TRUE(over.frames.empty());
  EXPECT_EQ(read_animation(scratch / "long.avi", kScreen, 12).frames.size(), 12u) << "exactly the limit fits";
}

TEST(PictureImport, BadFilesGiveAClearErrorAndNoFrames) {
  testing::ScratchFolder scratch;
  const fs::path png = test::write_png(scratch / "whole.png", 64, 64, cv::Scalar(1, 2, 3));
  const std::string bytes = testing::ReadText(png);
  // Half of the file keeps a valid header, so the damage appears only while the pixels are being
  // decoded.
  test::write_bytes(scratch / "truncated.png", std::string_view(bytes).substr(0, bytes.size() / 2));
  test::write_bytes(scratch / "text.avi", "this is not a video\n");
  test::write_bytes(scratch / "text.png", "this is not a picture\n");
  // A 30000 x 30000 PNG: the header says so, and nothing is decoded.
  std::string huge = bytes.substr(0, 33);
  // The 33 bytes are the PNG signature and the whole header chunk. Width and height are four bytes
  // each from offset 16, high byte first, and 0x7530 is 30000. The chunk's checksum still belongs
  // to the old size, so the size has to be judged before a decoder checks it.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x75, huge[19] = 0x30;
  huge[20] = 0, huge[21] = 0, huge[22] = 0x75, huge[23] = 0x30;
  test::write_bytes(scratch / "huge.png", huge);
  // A folder exists under a picture's name, so a test for existence alone would let it pass.
  fs::create_directories(scratch / "folder.png");

  struct Case {
    const char* name;
    bool animation;
    PictureError want;
  };
  // huge.png is listed for both readers because each of them must refuse the size before it
  // decodes.
  for (const Case& c : {Case{"truncated.png", false, PictureError::unreadable},
                        Case{"text.png", false, PictureError::unreadable},
                        Case{"missing.png", false, PictureError::unreadable},
                        Case{"folder.png", false, PictureError::unreadable},
                        Case{"huge.png", false, PictureError::too_large},
                        Case{"huge.png", true, PictureError::too_large},
                        Case{"text.avi", true, PictureError::unreadable},
                        Case{"missing.gif", true, PictureError::unreadable}}) {
    const PictureRead r =
        c.animation ? read_animation(scratch / c.name, kScreen, 80) : read_picture(scratch / c.name, kScreen, true);
    EXPECT_EQ(r.error, c.want) << c.name;
    EXPECT_TRUE(r.frames.empty()) << c.name;
  }
  // This picture is whole, so the zero width is the only reason left to refuse it.
  EXPECT_EQ(read_picture(png, ScreenGeometry{0, 135}, true).error, PictureError::unreadable)
      << "no screen, nothing to import into";
}

// Only the formats the program offers reach the decoders: OpenCV would try
// every decoder it has, and its DICOM reader aborts the process on this
// broken file (a fuzzer's find, a stored frame bitmap or an imported file).
TEST(PictureImport, FormatsTheProgramDoesNotOfferAreNeverDecoded) {
  testing::ScratchFolder scratch;
  std::string dicom(133, '\0');
  dicom.replace(0, 2, "\x89P");
  dicom.replace(0x6d, 6, "NG\r\n\x1a\n");
  dicom.replace(0x76, 10, "{\n  r P\r \"");
  dicom.replace(0x80, 5, "DICM\r");
  // The name is that of a stored frame bitmap, so the extension is one the program accepts and the
  // refusal has to come from the content.
  test::write_bytes(scratch / "0.bmp", dicom);
  EXPECT_EQ(read_picture(scratch / "0.bmp", kScreen, false).error, PictureError::unreadable);

  // A picture OpenCV reads but the program does not offer (PPM), and one it offers (TIFF).
  ASSERT_TRUE(cv::imwrite((scratch / "offered.tiff").string(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
  // The write is asserted because a missing file would give the same unreadable error, and the
  // check would then prove nothing about the format.
  ASSERT_TRUE(cv::imwrite((scratch / "other.ppm").string(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
  EXPECT_EQ(read_picture(scratch / "other.ppm", kScreen, false).error, PictureError::unreadable);
  const PictureRead tiff = read_picture(scratch / "offered.tiff", kScreen, false);
  ASSERT_EQ(tiff.error, PictureError::none);
  // The 8 x 8 picture is enlarged to the screen, and blue 1, green 2, red 3 come back in the order
  // red, green, blue.
  EXPECT_EQ(tiff.frames[0][0], (Rgb{3, 2, 1}));
}

TEST(PictureImport, ATruncatedPngIsRefusedWithoutTheDecodersOwnMessage) {
  testing::ScratchFolder scratch;
  const fs::path png = test::write_png(scratch / "whole.png", 64, 64, cv::Scalar(1, 2, 3));
  const std::string bytes = testing::ReadText(png);
  // The end chunk of a PNG is 12 bytes long, so cutting 20 also takes the last 8 bytes of the
  // chunk before it. The header and most of the picture data stay intact.
  test::write_bytes(scratch / "truncated.png", std::string_view(bytes).substr(0, bytes.size() - 20));
  test::write_bytes(scratch / "trailing.png", bytes + "\n\n");
  ::testing::internal::CaptureStderr();
  const PictureRead truncated = read_picture(scratch / "truncated.png", kScreen, true);
  // The capture ends right after the one read it is meant for. By default libpng prints its
  // complaints to stderr, where its name would give them away.
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(truncated.error, PictureError::unreadable);
  EXPECT_EQ(said.find("libpng"), std::string::npos) << said;
  EXPECT_EQ(read_picture(scratch / "trailing.png", kScreen, true).error, PictureError::none)
      << "bytes after the end chunk do not make a picture unreadable";
}

TEST(PictureExport, PicturesAndAnimationsAreWrittenWhole) {
  testing::ScratchFolder scratch;
  // What a killed export left (its writer, pid above the kernel's limit, is gone).
  testing::WriteText(scratch / ".out.tmp-2147483646-0.png", "half a picture");
  // A blank frame is filled with its background, the last colour given, so the whole picture is
  // red.
  const ScreenFrame red = ScreenFrame::blank(240, 135, kWhite, {255, 0, 0});
  ASSERT_EQ(write_picture(scratch / "out.png", red), PictureError::none);
  EXPECT_EQ(read_picture(scratch / "out.png", kScreen, false).frames[0][0], (Rgb{255, 0, 0}));
  const std::vector<ScreenFrame> frames(3, red);
  ASSERT_EQ(write_animation(scratch / "out.avi", frames, 250), PictureError::none);
  // The file is opened with OpenCV directly because the program's own reader returns frames
  // without their rate.
  cv::VideoCapture video((scratch / "out.avi").string(), cv::CAP_FFMPEG);
  EXPECT_NEAR(video.get(cv::CAP_PROP_FPS), 4.0, 0.01) << "250 ms between frames is 4 frames a second";
  EXPECT_EQ(read_animation(scratch / "out.avi", kScreen, 80).frames.size(), 3u);
  // A missing target folder is an error and is not created on the way.
  EXPECT_EQ(write_picture(scratch / "no-such-folder" / "x.png", red), PictureError::write_failed);
  // The prefix matches the abandoned file from the start of the test as well as the temporary
  // files of both exports, so zero means that writing also cleared what the dead writer left.
  EXPECT_EQ(testing::CountFilesStartingWith(scratch.root(), ".out"), 0) << "temporary files are gone";
}

}  // namespace
}  // namespace corvane
