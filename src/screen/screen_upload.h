// The upload of frames to the keyboard's screen: the settings block says how
// many frames and how fast, the screen memory is prepared, then the picture
// data goes out with command 0x21. It runs on its own worker thread; progress
// and the outcome come back through the main loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "device/commands.h"
#include "device/device_link.h"
#include "platform/main_loop.h"
#include "platform/stoppable_thread.h"
#include "screen/screen_frame.h"

namespace corvane {

// Settings block bytes the upload sets.
inline constexpr size_t kScreenModeByte = 33;
inline constexpr size_t kScreenFrameCountByte = 34;
inline constexpr size_t kScreenIntervalByte = 43;  // and 44, low byte first
inline constexpr uint8_t kScreenModeShowFrames = 2;

struct ScreenUploadJob {
  std::vector<uint8_t> settings_block;  // the keyboard's block as it would be written now
  std::vector<ScreenFrame> frames;
  int interval_ms = 100;
};

// The settings block with the screen bytes of the job.
std::vector<uint8_t> screen_settings_block(const ScreenUploadJob& job);

// Begin, settings block, prepare, picture data, end. The end command goes out
// whatever happened before it. The first failure is returned; a cancel gives
// result::kCancelled. `progress(0, percent)` follows the chunks, (1, 0) ends.
int run_screen_upload(DeviceLink& link, const ScreenUploadJob& job, const UploadProgress& progress,
                      const std::function<bool()>& cancelled);

// The language key for an upload's outcome; nullptr for success. `connected`:
// whether the keyboard was still there afterwards.
const char* upload_outcome_text(int result, bool connected);

// One upload at a time, on its own thread. Progress and the end are posted to
// the main loop; nothing is posted once the uploader is gone.
class ScreenUploader {
 public:
  using Progress = std::function<void(int percent)>;
  using Finished = std::function<void(int result)>;

  explicit ScreenUploader(MainLoop& loop) : loop_(loop) {}
  ~ScreenUploader();
  ScreenUploader(const ScreenUploader&) = delete;
  ScreenUploader& operator=(const ScreenUploader&) = delete;

  // False when an upload is already running.
  bool start(DeviceLink& link, ScreenUploadJob job, Progress progress, Finished finished);
  // The upload stops after the chunk on its way.
  void cancel() { cancel_.store(true); }
  bool running() const { return running_.load(); }
  // Waits for the worker to end (tests, shutdown).
  void join();

 private:
  MainLoop& loop_;
  std::unique_ptr<StoppableThread> thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace corvane
