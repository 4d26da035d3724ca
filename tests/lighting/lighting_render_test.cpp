// corvane-ctl lighting render: the colours printed and the PNG strip.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <sstream>

#include "cli/lighting_command.h"
#include "lighting/lighting_render.h"

namespace corvane::cli {
namespace {

TEST(LightingRender, PrintsEveryKeyPerStep) {
  LightingRenderArgs args;
  args.mode = 1;
  args.brightness = 3;
  args.colour = "102030";
  args.steps = 2;
  args.print = true;
  std::ostringstream out, err;
  ASSERT_EQ(run_lighting_render(args, out, err), 0) << err.str();
  const std::string text = out.str();
  size_t lit = 0;
  // The search resumes one character past each hit, so a match is counted once. Brightness 3
  // prints as level 153 here.
  for (size_t at = text.find("#102030 level 153"); at != std::string::npos; at = text.find("#102030 level 153", at + 1))
    ++lit;
  EXPECT_EQ(lit, 2 * lighting::kKeyOrderCount) << "every key of both steps";
  EXPECT_NE(text.find("step 1\n"), std::string::npos);
}

TEST(LightingRender, PngStripShowsWhatTheDeviceShows) {
  const std::filesystem::path png = std::filesystem::temp_directory_path() / "corvane-render-test.png";
  LightingRenderArgs args;
  args.device = "mouse";
  args.mode = 3;  // static on a mouse
  args.brightness = 4;
  args.colour = "C86432";
  args.steps = 3;
  args.png = png.string();
  std::ostringstream out, err;
  ASSERT_EQ(run_lighting_render(args, out, err), 0) << err.str();
  const cv::Mat image = cv::imread(png.string());
  // Removed as soon as it is decoded, so a failing check below leaves no file behind.
  std::filesystem::remove(png);
  ASSERT_FALSE(image.empty());
  // Cells repeat every 18 pixels after a 2 pixel edge: 15 × 18 + 2 = 272.
  EXPECT_EQ(image.cols, 15 * 18 + 2) << "one cell per LED";
  // OpenCV's at() takes the row first. Frames repeat every 20 pixels, so the third one's centre is
  // row 10 + 2 × 20 = 50, column 10.
  const cv::Vec3b centre = image.at<cv::Vec3b>(2 + 8 + 2 * (18 + 2), 2 + 8);  // third frame, LED 0
  // imread gives blue, green, red, so C86432 is compared from its last byte to its first, each
  // scaled to level 201.
  EXPECT_EQ(centre, cv::Vec3b(lighting::scale(0x32, 201), lighting::scale(0x64, 201), lighting::scale(0xC8, 201)));
}

// An exception that escaped either call would fail the test by itself; both runs append to the
// same err.
TEST(LightingRender, ErrorsAreToldNotThrown) {
  std::ostringstream out, err;
  LightingRenderArgs bad_colour;
  bad_colour.colour = "12345G";
  bad_colour.print = true;
  EXPECT_NE(run_lighting_render(bad_colour, out, err), 0);
  LightingRenderArgs bad_path;
  bad_path.png = "/nonexistent-folder/x.png";
  EXPECT_NE(run_lighting_render(bad_path, out, err), 0);
  EXPECT_NE(err.str().find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace corvane::cli
