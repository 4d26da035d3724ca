// The upload against the simulated keyboard's screen memory: the frames it
// takes, what lands in memory, progress, cancel, and every fault at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "device/commands.h"
#include "device/config_sequence.h"
#include "device/result_codes.h"
#include "device/sim_rig.h"
#include "sim_fault_table.h"
#include "platform/manual_loop.h"
#include "screen/screen_upload.h"
#include "screen/upload_data.h"
#include "sim/sim_firmware.h"

namespace corvane {
namespace {

using test::SimRig;

ScreenUploadJob job_of(std::vector<ScreenFrame> frames, int interval = 250) {
  ScreenUploadJob job;
  job.settings_block.assign(49, 0x11);
  job.frames = std::move(frames);
  job.interval_ms = interval;
  return job;
}

ScreenFrame solid(Rgb c) { return ScreenFrame::blank(240, 135, kWhite, c); }

constexpr size_t kChunksPerFrame = (65536 + 55) / 56;  // 1171 on the cable

TEST(ScreenUpload, ChunkPlanAndScreenMemory) {
  SimRig rig;
  std::vector<std::pair<int, int>> progress;
  const ScreenUploadJob job = job_of({solid({255, 0, 0}), solid({0, 255, 0})});
  ASSERT_EQ(run_screen_upload(rig.link, job, [&](int w, int l) { progress.emplace_back(w, l); }, {}), 1);

  const auto frames = rig.frames();
  // begin, one settings-block chunk, prepare, 2 × 65536 bytes in 56-byte chunks, end.
  ASSERT_EQ(frames.size(), 3 + (2 * 65536 + 55) / 56 + 1);
  EXPECT_EQ(frames[0][3], 0x01);
  EXPECT_EQ(frames[1][3], 0x06);
  EXPECT_EQ(frames[1][8 + 33], 2) << "screen mode byte";
  EXPECT_EQ(frames[1][8 + 34], 2) << "frame count";
  EXPECT_EQ(frames[1][8 + 43], 250);
  EXPECT_EQ(frames[1][8 + 44], 0);
  EXPECT_EQ(frames[1][8 + 0], 0x11) << "the rest of the block is the keyboard's";
  EXPECT_EQ(frames[2][3], 0x23);
  EXPECT_EQ(frames[3][3], 0x21);
  EXPECT_EQ(SimRig::offset24(frames[4]), 56u);
  const SimReport& last_data = frames[frames.size() - 2];
  EXPECT_EQ(SimRig::offset24(last_data), 2u * 65536 - 32);
  EXPECT_EQ(last_data[4], 32) << "the last chunk carries what is left";
  EXPECT_EQ(frames.back()[3], 0x02);

  const std::vector<uint8_t> memory = rig.sim.region(rig.device, SimRegion::screen);
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 2 * 65536), frames_upload_data(job.frames));
  EXPECT_EQ(rig.pauses.front(), 500) << "the device erases after the first chunk";

  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress[0], std::make_pair(0, 0)) << "one message per converted frame";
  EXPECT_EQ(progress[progress.size() - 2], std::make_pair(0, 100));
  EXPECT_EQ(progress.back(), std::make_pair(1, 0));
  for (size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_LE(progress[i - 1].second, progress[i].second);
}

TEST(ScreenUpload, OneFrameIsOneFrameOfChunks) {
  SimRig rig;
  ASSERT_EQ(run_screen_upload(rig.link, job_of({solid({1, 2, 3})}), {}, {}), 1);
  EXPECT_EQ(rig.frames().size(), 3 + kChunksPerFrame + 1);
  EXPECT_EQ(rig.frames()[1][8 + 34], 1);
}

// A keyboard with room for one frame: the sweep below builds thousands.
SimDeviceSpec one_frame_keyboard() {
  SimDeviceSpec spec = sim_keyboard_spec();
  spec.screen_memory_size = 65536;
  return spec;
}

// The first `n` bytes of a region, read in place.
std::vector<uint8_t> region_prefix(SimRig& rig, SimRegion region, size_t n) {
  std::vector<uint8_t> out;
  rig.sim.with_firmware(rig.device, [&](SimFirmware& fw) {
    const std::span<const uint8_t> r = fw.region(region);
    out.assign(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(std::min(n, r.size())));
  });
  return out;
}

// What the code sending a frame of the upload can tell apart: its command,
// its length, how far its offset moved from the frame before, and whether a
// pause follows it. Frames of one step go through the same code with the same
// inputs but their offset.
struct UploadStep {
  uint8_t command;
  uint8_t length;
  int64_t offset_moved;
  bool pause_after;
  bool operator==(const UploadStep&) const = default;
};

// The steps of a clean run, one per frame.
std::vector<UploadStep> upload_steps(const std::vector<SimReport>& frames, const std::vector<size_t>& pauses_after) {
  std::vector<UploadStep> steps;
  int64_t offset = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto at = static_cast<int64_t>(SimRig::offset24(frames[i]));
    steps.push_back({frames[i][3], frames[i][4], at - offset,
                     std::find(pauses_after.begin(), pauses_after.end(), i + 1) != pauses_after.end()});
    offset = at;
  }
  return steps;
}

// Every fault of the table at the frames that cover every step of a one-frame
// upload: the first, second and last frame of each run of one step (so every
// step, and every change from one step to the next, is met). The frames of a
// run differ in their offset only, which the memory check below follows; the
// test proves the runs from a clean run rather than naming frames, so a new
// kind of step is swept as soon as the upload has one.
// Each row: the result is the fault's code and never success for a failure;
// the screen memory holds its old frame, or once erased the chunks that
// arrived and erased bytes after them; the settings block is old or new; the end command still goes out
// unless the keyboard took no more frames, and after an unplug not one more
// frame is tried.
TEST(ScreenUpload, EveryFaultAtEveryStepIsReported) {
  using K = SimFault::Kind;
  const auto result_of = [](const test::FaultRow& row) {
    switch (row.fault.kind) {
      case K::status:
        return row.fault.status == 0xFF ? result::kStatusFF : result::kStatusFE;
      case K::unplug:
      case K::write_failure:
        return result::kWriteFailed;
      case K::other_reply_first:
        return result::kSuccess;  // read past: two reads per exchange
      default:
        return result::kNoReply;
    }
  };
  const ScreenUploadJob job = job_of({solid({9, 9, 9})});
  std::vector<UploadStep> steps;
  std::vector<uint8_t> screen_written, block_written;
  const std::vector<uint8_t> erased(65536, 0xFF);
  {
    SimRig clean(one_frame_keyboard());
    std::vector<size_t> pauses_after;
    clean.link.set_pause([&](std::chrono::milliseconds) { pauses_after.push_back(clean.frames().size()); });
    ASSERT_EQ(run_screen_upload(clean.link, job, {}, {}), 1);
    steps = upload_steps(clean.frames(), pauses_after);
    ASSERT_EQ(steps.size(), 3 + kChunksPerFrame + 1);
    screen_written = region_prefix(clean, SimRegion::screen, 65536);
    block_written = region_prefix(clean, SimRegion::config, job.settings_block.size());
  }
  // The frames to sweep (1-based): the first, second and last of each run.
  std::vector<int> sample;
  size_t runs = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const bool first = i == 0 || !(steps[i] == steps[i - 1]);
    const bool second = i >= 1 && (i == 1 || !(steps[i - 1] == steps[i - 2])) && steps[i] == steps[i - 1];
    const bool last = i + 1 == steps.size() || !(steps[i] == steps[i + 1]);
    runs += first;
    if (first || second || last) sample.push_back(static_cast<int>(i + 1));
  }
  // Begin, block, prepare, the first chunk with the erase pause after it, the
  // full chunks, the short last one, end: one run of many frames, the rest
  // single frames.
  EXPECT_EQ(runs, 7u);
  EXPECT_EQ(sample.size(), 9u) << "every frame but the middle of the one long run";
  for (int frame : sample) {
    for (const test::FaultRow& row : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(row, frame));
      SimRig rig(one_frame_keyboard());
      const std::vector<uint8_t> screen_before = region_prefix(rig, SimRegion::screen, 65536);
      const std::vector<uint8_t> block_before = region_prefix(rig, SimRegion::config, job.settings_block.size());
      ASSERT_NE(screen_before, screen_written);
      rig.sim.add_fault(rig.locator, row.fault);
      const int r = run_screen_upload(rig.link, job, {}, {});
      EXPECT_EQ(r, result_of(row));
      // The prepare command erases the memory (flash reads 0xFF): before it
      // the old frame stays, after it the chunks that arrived and erased bytes.
      const std::vector<uint8_t> screen = region_prefix(rig, SimRegion::screen, 65536);
      if (screen != screen_before) {
        EXPECT_TRUE(test::new_then_old(screen, erased, screen_written));
      }
      const std::vector<uint8_t> block = region_prefix(rig, SimRegion::config, job.settings_block.size());
      EXPECT_TRUE(block == block_before || block == block_written);
      if (!row.fails) {
        EXPECT_EQ(screen, screen_written);
      }
      if (row.unplugs() || row.fault.kind == K::write_failure) {
        EXPECT_EQ(test::frames_attempted(rig.sim, rig.locator), static_cast<size_t>(frame))
            << "nothing follows a frame the keyboard did not take";
      } else {
        const auto sent = rig.frames();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back()[3], 0x02) << "the end command still went out";
      }
    }
  }
}

TEST(ScreenUpload, OutcomeTexts) {
  EXPECT_EQ(upload_outcome_text(1, true), nullptr);
  EXPECT_STREQ(upload_outcome_text(result::kCancelled, true), "upload_cancel_text");
  EXPECT_STREQ(upload_outcome_text(result::kWriteFailed, false), "upload_unplug_text");
  EXPECT_STREQ(upload_outcome_text(result::kNoReply, false), "upload_unplug_text");
  EXPECT_STREQ(upload_outcome_text(result::kStatusFE, true), "upload_fail_text");
}

struct UploaderRig : SimRig {
  ManualLoop loop;
  ScreenUploader uploader{loop};
  std::vector<int> percents;
  std::vector<int> results;

  bool start(ScreenUploadJob job) {
    return uploader.start(link, std::move(job), [this](int p) { percents.push_back(p); },
                          [this](int r) { results.push_back(r); });
  }
  void finish() {
    uploader.join();
    loop.run_pending();
  }
};

TEST(ScreenUploader, RunsBesideTheMainThreadAndReportsThroughTheLoop) {
  UploaderRig rig;
  ASSERT_TRUE(rig.start(job_of({solid({1, 1, 1})})));
  rig.finish();
  EXPECT_EQ(rig.results, std::vector<int>{1});
  ASSERT_FALSE(rig.percents.empty());
  EXPECT_EQ(rig.percents.back(), 100);
  EXPECT_LE(rig.percents.size(), 101u) << "one message per percent";
  EXPECT_FALSE(rig.uploader.running());
}

TEST(ScreenUploader, CancelStopsAfterTheChunkOnItsWay) {
  UploaderRig rig;
  // The pause after the first chunk runs on the worker: the user cancels then.
  rig.link.set_pause([&](std::chrono::milliseconds ms) {
    if (ms.count() == 500) rig.uploader.cancel();
  });
  ASSERT_TRUE(rig.start(job_of({solid({1, 1, 1})})));
  rig.finish();
  EXPECT_EQ(rig.results, std::vector<int>{result::kCancelled});
  const auto frames = rig.frames();
  // begin, block, prepare, chunk 0, chunk 1 (on its way), end.
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames[4][3], 0x21);
  EXPECT_EQ(frames[5][3], 0x02);
}

// A settings or lighting change from the window while frames go out: it is
// refused unsent, so nothing falls between the upload's frames; reads still go.
TEST(ScreenUploader, OtherWritesWaitForNoChunk) {
  UploaderRig rig;
  int settings = 0, colours = 0, streamed = 0, read = 0;
  rig.link.set_pause([&](std::chrono::milliseconds ms) {
    if (ms.count() != 500) return;
    // After the first chunk, from the window's thread.
    std::thread window([&] {
      const std::array<uint8_t, 4> block{1, 2, 3, 4};
      settings = run_config_sequence(rig.link, {.steps = [&] { return write_config_block(rig.link, block, 0); }});
      colours = run_config_sequence(rig.link, {.steps = [&] {
                                      return write_indexed_block(rig.link, std::vector<uint8_t>(64, 7), 0, 512);
                                    }});
      streamed = stream_light_frame(rig.link, std::vector<uint8_t>(100, 9));
      std::array<uint8_t, 1> profile{};
      read = read_config_block(rig.link, profile, 0);
    });
    window.join();
  });
  ASSERT_TRUE(rig.start(job_of({solid({1, 1, 1})})));
  rig.finish();
  EXPECT_EQ(rig.results, std::vector<int>{1});
  EXPECT_EQ(settings, result::kDeviceBusy);
  EXPECT_EQ(colours, result::kDeviceBusy);
  EXPECT_EQ(streamed, 1) << "stream chunks are dropped as while any exchange runs";
  EXPECT_EQ(read, 1);
  const auto frames = rig.frames();
  size_t first = frames.size(), last = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i][3] != 0x21) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, last);
  std::vector<uint8_t> between;
  for (size_t i = first; i <= last; ++i)
    if (frames[i][3] != 0x21) between.push_back(frames[i][3]);
  EXPECT_EQ(between, (std::vector<uint8_t>{0x05})) << "only the read went between the chunks";
}

TEST(ScreenUploader, UnplugEndsTheUploadWithAClearResult) {
  UploaderRig rig;
  rig.sim.add_fault(rig.locator, {.kind = SimFault::Kind::unplug, .frame = 300});
  ASSERT_TRUE(rig.start(job_of({solid({1, 1, 1})})));
  rig.finish();
  ASSERT_EQ(rig.results.size(), 1u);
  EXPECT_EQ(rig.results[0], result::kWriteFailed);
  EXPECT_STREQ(upload_outcome_text(rig.results[0], false), "upload_unplug_text");
  EXPECT_EQ(test::frames_attempted(rig.sim, rig.locator), 300u) << "not one frame is tried after the unplug";
}

TEST(ScreenUploader, OneUploadAtATimeAndNothingAfterItIsGone) {
  ManualLoop loop;
  SimRig sim;
  std::vector<int> results;
  {
    ScreenUploader uploader(loop);
    sim.link.set_pause([&](std::chrono::milliseconds ms) {
      if (ms.count() == 500) {
        EXPECT_FALSE(uploader.start(sim.link, job_of({solid({1, 1, 1})}), {}, {}));
      }
    });
    ASSERT_TRUE(uploader.start(sim.link, job_of({solid({1, 1, 1})}), {}, [&](int r) { results.push_back(r); }));
  }  // destroyed: the upload is cancelled and joined
  loop.run_pending();
  EXPECT_TRUE(results.empty()) << "no message reaches an uploader that is gone";
}

}  // namespace
}  // namespace corvane
