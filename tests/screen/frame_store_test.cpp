// "ScreenFrame.json" and the frame bitmaps: saving, loading, deleting and the
// recovery from a broken file, which never overwrites the user's pictures.
#include <gtest/gtest.h>

#include "profile/json_file.h"
#include "screen/frame_store.h"
#include "screen_fixtures.h"
#include "test_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::kScreen;

// The members are initialised in this order and each one needs the one before it: folder is made
// inside scratch, and store is built from folder. Destruction runs backwards, so the scratch
// folder goes last.
struct StoreRig {
  testing::ScratchFolder scratch;
  fs::path folder = scratch.Folder("keyboard");
  ScreenFrameStore store{folder, CORVANE_SOURCE_DATA_DIR};

  // The vector must hold one colour for each pixel, 240 x 135 = 32400, the same size that kScreen
  // loads back.
  static ScreenFrame solid(Rgb c) { return ScreenFrame::from_picture(240, 135, std::vector<Rgb>(240 * 135, c)); }
};

TEST(FrameStore, SavedFramesLoadBackByIndex) {
  StoreRig rig;
  std::vector<ScreenFrame> frames{StoreRig::solid({255, 0, 0}), StoreRig::solid({0, 0, 255})};
  // Frame 1 alone gets a pen and a background of its own, six different values, so a swapped
  // channel or a mixed-up colour shows below.
  frames[1].pen = {1, 2, 3};
  frames[1].background = {4, 5, 6};
  ASSERT_TRUE(rig.store.save_all(frames));
  const LoadedFrames back = rig.store.load(kScreen);
  EXPECT_FALSE(back.recovered);
  ASSERT_EQ(back.frames.size(), 2u);
  EXPECT_EQ(back.frames[0].pixels[0], (Rgb{255, 0, 0}));
  EXPECT_EQ(back.frames[1].pixels[100], (Rgb{0, 0, 255}));
  EXPECT_EQ(back.frames[1].pen, (Rgb{1, 2, 3}));
  EXPECT_EQ(back.frames[1].background, (Rgb{4, 5, 6}));
  EXPECT_EQ(back.frames[1].set[7], 1) << "loaded pixels count as painted";
}

TEST(FrameStore, BitmapsAreFoundByIndexNeverByTheStoredPath) {
  StoreRig rig;
  ASSERT_TRUE(rig.store.save_all(std::vector<ScreenFrame>{StoreRig::solid({0, 255, 0})}));
  Json::Value doc = JsonFile::Read(rig.store.json_path());
  // The good bitmap 0 stays on disk and only the path in the list is changed to lead out of the
  // folder. The load must still return the green picture, so the element's position picks the
  // file.
  doc["Frame"][0]["SaveFameDir"] = "../../../../etc/passwd";
  ASSERT_TRUE(JsonFile::Write(doc, rig.store.json_path()));
  EXPECT_EQ(rig.store.load(kScreen).frames[0].pixels[0], (Rgb{0, 255, 0}));
}

TEST(FrameStore, SavingOneFrameFillsGapsAndWritesItsPixels) {
  StoreRig rig;
  std::vector<ScreenFrame> frames(3, StoreRig::solid({9, 9, 9}));
  // The folder has no list yet, and frame 2 is the only one written. Its position in the array is
  // its identity, so the list must grow to three elements at once.
  ASSERT_TRUE(rig.store.save_frame(frames, 2));
  const Json::Value doc = JsonFile::Read(rig.store.json_path());
  ASSERT_EQ(doc["Frame"].size(), 3u) << "elements 0 and 1 are filled so frame 2 stays at its index";
  // The spelling and the backslash belong to the stored format and are compared literally, while
  // the folder on disk has the same odd spelling.
  EXPECT_EQ(doc["Frame"][2]["SaveFameDir"].asString(), "ScreenFamres\\2.bmp");
  // A frame that was saved singly carries its pixels in the list, one element each, 32400 in all.
  // The elements that only fill the gap have no such member, as the check on element 0 shows.
  EXPECT_EQ(doc["Frame"][2]["Pixel"].size(), 240u * 135u);
  EXPECT_EQ(doc["Frame"][2]["Pixel"][0]["Flag"].asInt(), 1);
  EXPECT_FALSE(doc["Frame"][0].isMember("Pixel"));
  EXPECT_TRUE(fs::exists(rig.store.bitmap_path(2)));
}

TEST(FrameStore, BrokenJsonKeepsTheUsersBitmapsAndABackup) {
  StoreRig rig;
  ASSERT_TRUE(rig.store.save_all(std::vector<ScreenFrame>{StoreRig::solid({200, 100, 50})}));
  // The list is broken only after a good save, so bitmap 0 holds a real user picture at the moment
  // of recovery.
  test::write_bytes(rig.store.json_path(), "{ \"Frame\": [ broken");
  const LoadedFrames loaded = rig.store.load(kScreen);
  EXPECT_TRUE(loaded.recovered);
  // Recovery changes the folder as well as the result: the broken text moves to the backup path
  // and a readable list replaces it. That list has one frame, whose bitmap already exists and is
  // therefore kept.
  ASSERT_EQ(loaded.frames.size(), 1u);
  EXPECT_EQ(loaded.frames[0].pixels[0], (Rgb{200, 100, 50})) << "the user's bitmap 0 was not overwritten";
  EXPECT_EQ(testing::ReadText(rig.store.backup_path()), "{ \"Frame\": [ broken");
  EXPECT_TRUE(JsonFile::Read(rig.store.json_path()).isObject()) << "the shipped list took its place";
}

TEST(FrameStore, MissingJsonAndBitmapComeFromTheShippedData) {
  StoreRig rig;
  const LoadedFrames loaded = rig.store.load(kScreen);
  EXPECT_FALSE(loaded.recovered) << "the first use is no recovery";
  ASSERT_EQ(loaded.frames.size(), 1u);
  EXPECT_TRUE(fs::exists(rig.store.bitmap_path(0)));
  // The two files are compared byte for byte, so the shipped bitmap has to arrive as a plain copy.
  EXPECT_EQ(testing::ReadText(rig.store.bitmap_path(0)),
            testing::ReadText(fs::path(CORVANE_SOURCE_DATA_DIR) / "midefault.bmp"));
  EXPECT_FALSE(fs::exists(rig.store.backup_path())) << "nothing was there to keep";
}

TEST(FrameStore, DeleteRenumbersTheLaterBitmaps) {
  StoreRig rig;
  // The red values 1, 2 and 3 identify the frames. Removing index 1 must leave 1 and 3, with the
  // old bitmap 2 now found at index 1 and no file left at index 2.
  const std::vector<ScreenFrame> frames{StoreRig::solid({1, 0, 0}), StoreRig::solid({2, 0, 0}),
                                        StoreRig::solid({3, 0, 0})};
  ASSERT_TRUE(rig.store.save_all(frames));
  ASSERT_TRUE(rig.store.remove_frame(1));
  const LoadedFrames back = rig.store.load(kScreen);
  ASSERT_EQ(back.frames.size(), 2u);
  EXPECT_EQ(back.frames[0].pixels[0].red, 1);
  EXPECT_EQ(back.frames[1].pixels[0].red, 3);
  EXPECT_FALSE(fs::exists(rig.store.bitmap_path(2)));
}

TEST(FrameStore, FailedWritesAreReportedAndLeaveNoHalfFiles) {
  StoreRig rig;
  const std::vector<ScreenFrame> frames{StoreRig::solid({7, 7, 7})};
  ASSERT_TRUE(rig.store.save_all(frames));
  // The bitmap is blocked while the list can still be written, so these two failures come from the
  // bitmap. It is unblocked again before the list is blocked, which keeps the two causes apart.
  test::block_file(rig.store.bitmap_path(0));
  EXPECT_FALSE(rig.store.save_frame(frames, 0)) << "bitmap write failed";
  EXPECT_FALSE(rig.store.save_all(frames));
  fs::remove_all(rig.store.bitmap_path(0));

  const std::string json_before = testing::ReadText(rig.store.json_path());
  fs::remove(rig.store.json_path());
  test::block_file(rig.store.json_path());
  EXPECT_FALSE(rig.store.save_all(frames)) << "JSON write failed";
  EXPECT_FALSE(rig.store.save_frame(frames, 0));
  // A temporary name begins with a dot, the target's name and .tmp, and the pid and counter
  // follow. Matching the beginning therefore finds leftovers whatever their numbers are.
  EXPECT_EQ(testing::CountFilesStartingWith(rig.folder, ".ScreenFrame.json.tmp"), 0);
  EXPECT_EQ(testing::CountFilesStartingWith(rig.folder / "ScreenFamres", ".0.bmp.tmp"), 0);
}

}  // namespace
}  // namespace corvane
