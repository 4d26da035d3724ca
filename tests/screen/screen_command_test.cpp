// corvane-ctl screen on the demo keyboard: import, list, export, upload.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <sstream>

#include "cli/screen_command.h"
#include "ctl_run.h"
#include "screen/upload_data.h"
#include "sim/sim_backend.h"
#include "screen_fixtures.h"

namespace corvane {
namespace {

using cli::Context;

using test::CtlRun;

// Runs the screen subcommand in process against a simulated keyboard and checks exit codes,
// printed text, exported files and screen memory. Each ctl call builds a new parser and argument
// set, so no option carries over, while the context and its simulator live as long as the
// DemoScreen. Commands within a test therefore build on each other: what an import stores, a later
// list, export or upload sees. The sink and the clock are declared before the context because its
// initializer uses them.
struct DemoScreen {
  testing::ScratchFolder home;
  std::ostringstream sink;
  std::shared_ptr<VirtualSimClock> clock = std::make_shared<VirtualSimClock>();
  Context ctx = test::demo_context(sink, sink, clock);
  SimDeviceId keyboard() const { return ctx.sim->device_of(ctx.sim->locator(0, SimLinkKind::cable)); }

  CtlRun ctl(std::vector<std::string> words) {
    CLI::App app;
    cli::ScreenCommandArgs args;
    cli::add_screen_command(app, args);
    test::parse_ctl_words(app, std::move(words));
    return test::run_captured(ctx, [&](Context& run) { return cli::run_screen_command(run, args); });
  }
};

TEST(ScreenCommand, ImportListExportAndUpload) {
  DemoScreen demo;
  const auto red = test::write_png(demo.home / "red.png", 300, 200, cv::Scalar(0, 0, 255));
  ASSERT_TRUE(test::write_video(demo.home / "clip.avi", 6));

  CtlRun run = demo.ctl({"screen", "import", red.string(), "--replace"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The red picture replaced the stored frames, so 1 frame plus 2 taken from the six-frame clip
  // makes 3.
  run = demo.ctl({"screen", "import", (demo.home / "clip.avi").string(), "--frames", "2"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("imported 2 frames; 3 stored"), std::string::npos) << run.out;
  run = demo.ctl({"screen", "list"});
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
  run = demo.ctl({"screen", "export", (demo.home / "out").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  // File names count from 0, so frame-2 is the last of the three.
  EXPECT_TRUE(std::filesystem::exists(demo.home / "out" / "frame-2.png"));

  // Read just before the upload, so that time spent by the earlier commands does not count towards
  // the pause.
  const auto spent_before = demo.clock->spent_total();
  run = demo.ctl({"screen", "upload", "--frame", "0"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_GE(demo.clock->spent_total() - spent_before, std::chrono::milliseconds(500))
      << "the pause after the first chunk is spent on the simulator's clock, not slept";
  EXPECT_NE(run.out.find("uploading 1 frame: 100%"), std::string::npos);
  const std::vector<uint8_t> memory = demo.ctx.sim->region(demo.keyboard(), SimRegion::screen);
  EXPECT_EQ(memory[0], 0xF8) << "red, high byte first";
  EXPECT_EQ(memory[1], 0x00);
  // 240 x 135 pixels of 2 bytes fill bytes 0 to 64799, so 64800 is the first byte after the
  // picture and 65536 the first byte of the second frame's place.
  EXPECT_EQ(memory[64800], 0xFF) << "padding";
  EXPECT_EQ(memory[65536], 0xFF) << "one frame only";

  run = demo.ctl({"screen", "upload", "--frame", "7"});
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.err.find("no frame 7"), std::string::npos);
}

TEST(ScreenCommand, TheFirstListOfANewUserFolderSaysNothingWasRepaired) {
  DemoScreen demo;
  // This has to be the first command on the fixture, because an earlier one could already have set
  // up the stored frames.
  const CtlRun run = demo.ctl({"screen", "list"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.find("replaced"), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "the shipped frame only: " << run.out;
}

TEST(ScreenCommand, BadFilesAreRefusedAndTheStoredFramesStay) {
  DemoScreen demo;
  ASSERT_EQ(demo.ctl({"screen", "import", test::write_png(demo.home / "a.png", 10, 10, cv::Scalar(1, 2, 3)).string(),
                      "--replace"}).code, 0);
  const std::string before = demo.ctl({"screen", "list"}).out;
  // The name passes for a video, so it is the content that makes the import fail.
  test::write_bytes(demo.home / "text.avi", "not a video");
  const CtlRun run = demo.ctl({"screen", "import", (demo.home / "text.avi").string()});
  EXPECT_EQ(run.code, cli::kExitFailed);
  EXPECT_NE(run.err.find("could not be read"), std::string::npos) << run.err;
  EXPECT_EQ(demo.ctl({"screen", "list"}).out, before);
}

}  // namespace
}  // namespace corvane
