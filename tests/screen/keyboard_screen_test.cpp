// The screen panel's rules on the keyboard's frames: limits, refusals and
// messages, the interval the keyboard gets, and the upload's checks.
#include <gtest/gtest.h>

#include "device/result_codes.h"
#include "device/sim_rig.h"
#include "platform/manual_loop.h"
#include "screen/keyboard_screen.h"
#include "screen_fixtures.h"
#include "test_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A simulated keyboard with the panel on top. The panel keeps callbacks that capture this rig, so
// the rig must stay where it was built. screen_ is declared last and is destroyed first, while the
// loop and the fields its callbacks read are still alive.
struct ScreenRig : test::SimRig {
  explicit ScreenRig(ScreenGeometry g = test::kScreen, SimLinkKind kind = SimLinkKind::cable)
      : SimRig(sim_keyboard_spec(), kind), geometry(g) {}
  // The panel is made on the first call and the same one is returned afterwards. Geometry and
  // interval are read through callbacks, so a test can change those fields later, but the folders
  // are handed over once.
  KeyboardScreen& screen() {
    if (!screen_) {
      ScreenAccess access;
      access.link = &link;
      access.geometry = [this] { return geometry; };
      // The block starts as 49 zero bytes, so a value other than zero at a checked position must
      // have been put there by the upload.
      access.settings_block = [] { return std::vector<uint8_t>(49, 0); };
      access.frame_interval = [this] { return interval; };
      access.store_frame_interval = [this](int v) { stored_interval = v; };
      access.device_folder = folder;
      access.default_folder = CORVANE_SOURCE_DATA_DIR;
      screen_ = std::make_unique<KeyboardScreen>(loop, access);
    }
    return *screen_;
  }
  // Runs an upload to its end; the settings block the keyboard got.
  std::vector<uint8_t> upload_block(bool all) {
    // Starting at 0 makes a callback that never ran fail the check for 1 below. The callback
    // writes to this local by reference, so it has to run before the function returns.
    int result = 0;
    auto done = [&](int r) { result = r; };
    const ScreenOutcome o = all ? screen().upload_all_frames(true, {}, done) : screen().upload_frame({}, done);
    EXPECT_EQ(o.result, screen_result::kStarted);
    // The wait comes first, then the loop runs what the upload has queued. The loop is driven by
    // hand here, so nothing queued on it would be delivered without run_pending.
    screen().wait_for_upload();
    loop.run_pending();
    EXPECT_EQ(result, 1);
    const std::vector<uint8_t> config = sim.region(device, SimRegion::config);
    // The settings are read back from the simulated keyboard's memory, cut to the 49 bytes that
    // the panel was given.
    return {config.begin(), config.begin() + 49};
  }

  testing::ScratchFolder scratch;
  fs::path folder = scratch.Folder("keyboard");
  ScreenGeometry geometry;
  int interval = 100;
  int stored_interval = -1;
  ManualLoop loop;
  std::unique_ptr<KeyboardScreen> screen_;
};

TEST(KeyboardScreen, AScreenWithoutSizeIsNotEdited) {
  // Each case has just one side at zero, so checking only the width or only the height would let
  // one of them through.
  for (ScreenGeometry g : {ScreenGeometry{0, 135}, ScreenGeometry{240, 0}}) {
    ScreenRig rig(g);
    const ScreenOutcome o = rig.screen().open();
    EXPECT_EQ(o.result, -1);
    EXPECT_STREQ(o.message, "screen_size_erro_text");
    EXPECT_FALSE(rig.screen().is_open());
    // The upload is refused on its own account too, even though the caller ignored the failed
    // open.
    EXPECT_EQ(rig.screen().upload_all_frames(true, {}, {}).result, screen_result::kNoScreen);
  }
}

TEST(KeyboardScreen, FrameLimitsOfTheModes) {
  ScreenRig rig;
  KeyboardScreen& s = rig.screen();
  ASSERT_EQ(s.open().result, 1);
  // The frames carry over from one mode to the next: mode 0 fills up to 30 and refuses the 31st,
  // then mode 1 goes on from 30 to 80 and refuses the 81st.
  for (int mode : {0, 1}) {
    s.set_screen_mode(mode);
    while (s.count() < s.frame_limit()) ASSERT_EQ(s.add_frame().result, 1);
    const ScreenOutcome refused = s.add_frame();
    EXPECT_EQ(refused.result, -1) << "frame " << s.count() + 1 << " in mode " << mode;
    EXPECT_STREQ(refused.message, "message_erro_over_text");
  }
  EXPECT_EQ(s.count(), 80);
  // Going back to mode 0 drops no frames, so 80 are still there against a limit of 30, and the
  // save has to refuse them.
  s.set_screen_mode(0);
  EXPECT_STREQ(s.save_all_frames().message, "message_erro_over_text")
      << "80 frames are not saved as a still-picture list, and that is said";
}

TEST(KeyboardScreen, DeletingTheOnlyFrameIsRefused) {
  ScreenRig rig;
  KeyboardScreen& s = rig.screen();
  ASSERT_EQ(s.open().result, 1);
  ASSERT_EQ(s.count(), 1);
  EXPECT_STREQ(s.delete_frame().message, "delete_erro_text");
  ASSERT_EQ(s.add_frame().result, 1);
  // Frame 1 is the last of two. Once it is deleted its index no longer exists, so the selection
  // must move back to 0.
  ASSERT_EQ(s.select_frame(1).result, 1);
  EXPECT_EQ(s.delete_frame().result, 1);
  EXPECT_EQ(s.count(), 1);
  EXPECT_EQ(s.selected(), 0);
}

TEST(KeyboardScreen, ImportsReplaceOrAppendAndCountAsUnsaved) {
  ScreenRig rig;
  KeyboardScreen& s = rig.screen();
  ASSERT_EQ(s.open().result, 1);
  // OpenCV orders colours blue, green, red, so this scalar is pure red. The 16 x 9 picture has the
  // proportions of the 240 x 135 screen.
  test::write_png(rig.scratch / "p.png", 16, 9, cv::Scalar(0, 0, 255));
  ASSERT_EQ(s.import_picture(rig.scratch / "p.png").result, 1);
  EXPECT_EQ(s.frames()[0].pixels[0], (Rgb{255, 0, 0}));
  EXPECT_TRUE(s.unsaved());
  EXPECT_STREQ(s.save_frame().message, "save_succeed");
  EXPECT_FALSE(s.unsaved());
  // Saving a frame also hands the current interval to the settings. The field starts at -1, so 100
  // proves that the call was made.
  EXPECT_EQ(rig.stored_interval, 100);

  ASSERT_TRUE(test::write_video(rig.scratch / "v.avi", 4));
  // On success the result is the number of frames added. The picture replaced the only frame, so 1
  // + 4 gives the 5 checked next.
  EXPECT_EQ(s.import_animation(rig.scratch / "v.avi").result, 4);
  EXPECT_EQ(s.count(), 5);
  ASSERT_TRUE(test::write_video(rig.scratch / "long.avi", 30));
  const ScreenOutcome over = s.import_animation(rig.scratch / "long.avi");
  EXPECT_STREQ(over.message, "message_erro_over_text") << "5 + 30 frames exceed mode 0's 30";
  EXPECT_EQ(s.count(), 5) << "nothing was added";
  EXPECT_STREQ(s.import_picture(rig.scratch / "none.png").message, "import_erro_text");
}

TEST(KeyboardScreen, SaveFailuresAreNotReportedAsSaved) {
  ScreenRig rig;
  KeyboardScreen& s = rig.screen();
  ASSERT_EQ(s.open().result, 1);
  // The path is blocked after the open, which itself needs bitmap 0. Both kinds of save write that
  // file, so both must report the failure.
  test::block_file(rig.folder / "ScreenFamres" / "0.bmp");
  EXPECT_STREQ(s.save_frame().message, "save_erro_text");
  EXPECT_STREQ(s.save_all_frames().message, "save_erro_text");
  EXPECT_STREQ(s.save_picture(rig.scratch / "missing-folder" / "a.png").message, "save_erro_text");
}

TEST(KeyboardScreen, UploadChecks) {
  {
    // Through the receiver the screen can be opened and edited, and only the uploads are refused.
    ScreenRig rig(test::kScreen, SimLinkKind::receiver);
    ASSERT_EQ(rig.screen().open().result, 1);
    EXPECT_EQ(rig.screen().upload_frame({}, {}).result, screen_result::kThroughReceiver);
    EXPECT_STREQ(rig.screen().upload_all_frames(true, {}, {}).message, "upload_erro_text");
  }
  // The last number is the keyboard's own frame limit. Adding frames is not held to it: in mode 1
  // the list grows to 41, and it is the upload that refuses them.
  ScreenRig rig(ScreenGeometry{240, 135, false, 40});
  KeyboardScreen& s = rig.screen();
  ASSERT_EQ(s.open().result, 1);
  s.set_screen_mode(1);
  while (s.count() < 41) s.add_frame();
  const ScreenOutcome over = s.upload_all_frames(true, {}, {});
  EXPECT_EQ(over.result, screen_result::kTooManyFrames);
  EXPECT_EQ(over.number, 40) << "the message shows the keyboard's limit";
  rig.geometry.device_frame_limit = 80;
  // The panel is closed and opened again so that it starts afresh with the raised limit. 51 frames
  // are then within 80, and what stops the upload is only the missing confirmation, the first
  // argument.
  s.close();
  ASSERT_EQ(s.open().result, 1);
  s.set_screen_mode(1);
  while (s.count() < 51) s.add_frame();
  EXPECT_EQ(s.upload_all_frames(false, {}, {}).result, screen_result::kNeedsConfirmation);
  EXPECT_STREQ(s.upload_all_frames(false, {}, {}).message, "message_wait_text");
  s.set_screen_mode(0);
  EXPECT_EQ(s.upload_all_frames(false, {}, {}).result, screen_result::kStarted)
      << "mode 0 asks nothing: the upload starts";
  // The upload is really running here. Cancelling before waiting ends it early, and the wait keeps
  // the rig from being destroyed under it.
  s.cancel_upload();
  s.wait_for_upload();
}

TEST(KeyboardScreen, TheKeyboardGetsTheFrameCountAndInterval) {
  ScreenRig rig;
  KeyboardScreen& s = rig.screen();
  ASSERT_EQ(s.open().result, 1);
  s.add_frame();
  s.add_frame();
  struct Case {
    int interval;
    int sent;
  };
  // 20 is raised to 60, the shortest interval sent here, while 300 goes out unchanged.
  for (const Case& c : {Case{20, 60}, Case{frame_interval_from_text(""), 100}, Case{300, 300}}) {
    rig.interval = c.interval;
    const std::vector<uint8_t> block = rig.upload_block(true);
    EXPECT_EQ(block[33], 2);
    // The opened screen has one frame and two were added, so the keyboard is told 3.
    EXPECT_EQ(block[34], 3);
    // The interval takes two bytes, low byte first: 300 is sent as 44 and 1, and 44 + 1 x 256 =
    // 300.
    EXPECT_EQ(block[43] | block[44] << 8, c.sent) << c.interval;
  }
  EXPECT_EQ(rig.upload_block(false)[34], 1) << "one frame";
  // A second store reads the folder afresh, so this checks the files on disk and not the frames
  // the panel holds in memory.
  EXPECT_EQ(ScreenFrameStore(rig.folder, CORVANE_SOURCE_DATA_DIR).load(test::kScreen).frames.size(), 3u)
      << "a whole upload that succeeded is saved";
}

TEST(KeyboardScreen, ASavedOrWhollyUploadedScreenHasNothingUnsaved) {
  ScreenRig rig;
  KeyboardScreen& s = rig.screen();
  ASSERT_EQ(s.open().result, 1);
  test::write_png(rig.scratch / "p.png", 16, 9, cv::Scalar(0, 0, 255));
  ASSERT_EQ(s.import_picture(rig.scratch / "p.png").result, 1);
  // A stroke becomes one undo step between begin and end, so the end is needed even for a single
  // point.
  s.editor().begin_stroke(s.selected_frame(), 1, 1);
  s.editor().end_stroke();
  ASSERT_TRUE(s.unsaved());
  rig.upload_block(false);
  EXPECT_TRUE(s.unsaved()) << "one frame's upload saves nothing";
  rig.upload_block(true);
  EXPECT_FALSE(s.unsaved()) << "a whole upload saved the frames";
  EXPECT_TRUE(s.editor().can_undo()) << "the stroke can still be undone";
  // The save happened with the stroke in place, so taking it back moves away from what is on disk.
  s.editor().undo(s.selected_frame());
  EXPECT_TRUE(s.unsaved()) << "undone after the save";
  // One stroke is on the undo stack again, just as at the save, but it is a different one.
  // Comparing only the number of steps would wrongly call this picture saved.
  s.editor().begin_stroke(s.selected_frame(), 2, 2);
  s.editor().end_stroke();
  EXPECT_TRUE(s.unsaved()) << "a new stroke does not lead back to the saved picture";
  ASSERT_EQ(s.save_all_frames().result, 1);
  EXPECT_FALSE(s.unsaved()) << "saved";
}

TEST(KeyboardScreen, ExportWritesTheUploadDataAsHex) {
  ScreenRig rig;
  ASSERT_EQ(rig.screen().open().result, 1);
  // The background is set first because clearing fills the frame with it, which makes every pixel
  // red.
  rig.screen().set_background_colour({255, 0, 0});
  rig.screen().clear_frame();
  ASSERT_EQ(rig.screen().export_upload_data().result, 1);
  const std::string text = testing::ReadText(rig.folder / "data.txt");
  // Each byte is written as two hex digits. The pixels take 240 x 135 x 2 = 64800 bytes, so the
  // end of the 65536 bytes lies beyond them and is filled with ff.
  ASSERT_EQ(text.size(), 2u * 65536u);
  // Red in 16 bits, with five bits for red at the top, is f800, and the high byte comes first.
  EXPECT_EQ(text.substr(0, 8), "f800f800");
  EXPECT_EQ(text.substr(text.size() - 4), "ffff");
}

}  // namespace
}  // namespace corvane
