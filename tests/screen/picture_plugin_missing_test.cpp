// Without a usable picture plug-in nothing crashes and nothing is lost: every
// reader and writer of pictures says the plug-in is missing and names it,
// no file is written or left behind, and stored frames that could not be read
// are neither shown as blanks for editing nor sent to the keyboard.
//
// A loaded plug-in stays loaded for the process, so this program never loads
// the real one: each case points the loader at a folder without a usable one.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <functional>
#include <sstream>

#include "cli/screen_command.h"
#include "ctl_run.h"
#include "lighting/lighting_render.h"
#include "old_version_codec_path.h"
#include "test_paths.h"
#include "platform/manual_loop.h"
#include "platform/picture_codec.h"
#include "screen/frame_bitmap.h"
#include "screen/frame_store.h"
#include "screen/keyboard_screen.h"
#include "screen/picture_io.h"
#include "screen_fixtures.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct UnusablePlugin {
  const char* name;
  std::function<void(const fs::path& folder)> make;  // fills the folder the loader is pointed at
  const char* reason;                                // part of the problem the loader tells
};

const UnusablePlugin kUnusable[] = {
    {"no plug-in in the folder", [](const fs::path&) {}, "not found"},
    {"a file that is not a library",
     [](const fs::path& folder) { test::write_bytes(folder / kPictureCodecFile, "not a shared library"); },
     "corvane-picture-codec.so"},
    {"a plug-in of another version",
     [](const fs::path& folder) { fs::copy_file(CORVANE_OLD_VERSION_CODEC, folder / kPictureCodecFile); },
     "not a picture codec plug-in of this version"},
};

// One case: a scratch folder whose "plugins" folder holds the case's plug-in,
// and the loader pointed at it until the case ends.
struct UnusableCase {
  explicit UnusableCase(const UnusablePlugin& c) : plugins(scratch.Folder("plugins")) {
    c.make(plugins);
    ::setenv(kPictureCodecFolderVariable, plugins.c_str(), 1);
  }
  ~UnusableCase() { ::unsetenv(kPictureCodecFolderVariable); }
  testing::ScratchFolder scratch;
  const fs::path plugins;
};

size_t files_in(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(PicturePluginMissing, EveryPictureReadAndWriteSaysSoAndWritesNothing) {
  for (const UnusablePlugin& c : kUnusable) {
    SCOPED_TRACE(c.name);
    UnusableCase rig(c);
    testing::ScratchFolder& scratch = rig.scratch;
    const fs::path& plugins = rig.plugins;

    const PictureCodecLoad load = picture_codec();
    EXPECT_EQ(load.table, nullptr);
    EXPECT_NE(load.problem.find(kPictureCodecFile), std::string::npos) << load.problem;
    EXPECT_NE(load.problem.find(plugins.string()), std::string::npos) << "names where it looked: " << load.problem;
    EXPECT_NE(load.problem.find(c.reason), std::string::npos) << load.problem;

    const fs::path png = test::write_png(scratch / "in.png", 20, 10, cv::Scalar(1, 2, 3));
    const PictureRead picture = read_picture(png, test::kScreen, true);
    EXPECT_EQ(picture.error, PictureError::codec_missing);
    EXPECT_TRUE(picture.frames.empty());
    const fs::path gif = test::write_bytes(
        scratch / "in.gif",
        std::string_view(reinterpret_cast<const char*>(test::kThreeFrameGif.data()), test::kThreeFrameGif.size()));
    const PictureRead animation = read_animation(gif, test::kScreen, 80);
    EXPECT_EQ(animation.error, PictureError::codec_missing);
    EXPECT_TRUE(animation.frames.empty());

    const fs::path out = scratch.Folder("out");
    const ScreenFrame frame = ScreenFrame::blank(test::kScreen.width, test::kScreen.height);
    const ScreenFrame frames[] = {frame, frame};
    EXPECT_EQ(write_picture(out / "frame.png", frame), PictureError::codec_missing);
    EXPECT_EQ(write_animation(out / "clip.avi", frames, 100), PictureError::codec_missing);
    const std::string strip = lighting::write_strip_png(
        lighting::LightKind::mouse, lighting::render_steps(lighting::LightKind::mouse, {}, 1), out / "strip.png");
    EXPECT_NE(strip.find(kPictureCodecFile), std::string::npos) << strip;
    EXPECT_EQ(files_in(out), 0u) << "no file and no temporary file";
  }
}

TEST(PicturePluginMissing, StoredFramesThatCannotBeReadAreNotEditedSavedOrSent) {
  for (const UnusablePlugin& c : kUnusable) {
    SCOPED_TRACE(c.name);
    UnusableCase rig(c);
    testing::ScratchFolder& scratch = rig.scratch;

    // Frames stored by an earlier run; bitmaps are written without the plug-in.
    const fs::path keyboard = scratch.Folder("keyboard");
    ScreenFrameStore store(keyboard, CORVANE_SOURCE_DATA_DIR);
    const ScreenFrame red = ScreenFrame::from_picture(
        test::kScreen.width, test::kScreen.height, std::vector<Rgb>(test::kScreen.pixel_count(), Rgb{255, 0, 0}));
    ASSERT_TRUE(store.save_all(std::vector<ScreenFrame>{red}));
    const std::string bitmap_before = testing::ReadText(store.bitmap_path(0));
    EXPECT_TRUE(store.load(test::kScreen).pictures_missing);

    ManualLoop loop;
    ScreenAccess access;
    access.geometry = [] { return test::kScreen; };
    access.device_folder = keyboard;
    access.default_folder = CORVANE_SOURCE_DATA_DIR;
    KeyboardScreen screen(loop, access);
    const ScreenOutcome opened = screen.open();
    EXPECT_EQ(opened.result, -1);
    EXPECT_STREQ(opened.message, "picture_plugin_missing_text");
    EXPECT_EQ(testing::ReadText(store.bitmap_path(0)), bitmap_before);
  }
}

TEST(PicturePluginMissing, TheScreenCommandFailsNamingThePlugin) {
  for (const UnusablePlugin& c : kUnusable) {
    SCOPED_TRACE(c.name);
    UnusableCase rig(c);
    testing::ScratchFolder& home = rig.scratch;
    std::ostringstream sink;
    cli::Context ctx = cli::make_context(true, sink, sink);
    const auto ctl = [&](std::vector<std::string> words) {
      CLI::App app;
      cli::ScreenCommandArgs args;
      cli::add_screen_command(app, args);
      test::parse_ctl_words(app, std::move(words));
      return test::run_captured(ctx, [&](cli::Context& run) { return cli::run_screen_command(run, args); });
    };
    const fs::path png = test::write_png(home / "in.png", 20, 10, cv::Scalar(1, 2, 3));
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"screen", "import", png.string(), "--replace"},
          std::vector<std::string>{"screen", "import", png.string()},
          std::vector<std::string>{"screen", "export", (home / "exported").string()},
          std::vector<std::string>{"screen", "upload"}}) {
      SCOPED_TRACE(words[1] + (words.size() > 3 ? " " + words[3] : ""));
      const test::CtlRun run = ctl(words);
      EXPECT_EQ(run.code, cli::kExitFailed);
      EXPECT_NE(run.err.find(kPictureCodecFile), std::string::npos) << run.err;
    }
  }
}

}  // namespace
}  // namespace corvane
