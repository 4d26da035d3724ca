/*
 * A job's frames are first turned into one block of bytes, then sent inside a begin/end sequence
 * while the calling thread holds the link. ScreenUploader runs this on a worker thread and posts
 * progress and outcome to the main loop. Two atomics connect the threads: one carries the cancel
 * request, the other admits one upload at a time. The link is captured by reference and has to
 * outlive the upload.
 */
#include "screen/screen_upload.h"

#include "device/config_sequence.h"
#include "device/result_codes.h"
#include "screen/upload_data.h"

namespace corvane {

std::vector<uint8_t> screen_settings_block(const ScreenUploadJob& job) {
  std::vector<uint8_t> block = job.settings_block;
  // A short block is grown with zeros to 45 bytes, so that bytes 43 and 44 exist. An interval of
  // 300 (0x012C) is then stored as 0x2C, 0x01.
  if (block.size() <= kScreenIntervalByte + 1) block.resize(kScreenIntervalByte + 2, 0);
  block[kScreenModeByte] = kScreenModeShowFrames;
  block[kScreenFrameCountByte] = static_cast<uint8_t>(job.frames.size());
  block[kScreenIntervalByte] = static_cast<uint8_t>(job.interval_ms);
  block[kScreenIntervalByte + 1] = static_cast<uint8_t>(job.interval_ms >> 8);
  return block;
}

int run_screen_upload(DeviceLink& link, const ScreenUploadJob& job, const UploadProgress& progress,
                      const std::function<bool()>& cancelled) {
  std::vector<uint8_t> data;
  for (const ScreenFrame& f : job.frames) {
    append_frame_upload_data(f, data);
    if (progress) progress(0, 0);
  }
  if (!link.connected()) return result::kNoReply;
  // No other write reaches the keyboard between the upload's frames.
  link.hold_for_this_thread();
  struct Release {
    DeviceLink& link;
    ~Release() { link.release_hold(); }
  } release{link};
  // The keyboard leaves its upload state only with the end command.
  return run_config_sequence(link, {.steps = [&] {
                                      int r = write_config_block(link, screen_settings_block(job), 0);
                                      if (r == result::kSuccess) r = prepare_screen_upload(link);
                                      if (r == result::kSuccess) r = write_screen_data(link, data, progress, cancelled);
                                      return r;
                                    }});
}

const char* upload_outcome_text(int result, bool connected) {
  if (result == result::kSuccess) return nullptr;
  if (result == result::kCancelled) return "upload_cancel_text";
  if (!connected || result == result::kWriteFailed) return "upload_unplug_text";
  return "upload_fail_text";
}

ScreenUploader::~ScreenUploader() {
  // Cancelling first keeps join from waiting for the whole remaining upload.
  cancel();
  join();
}

void ScreenUploader::join() {
  if (thread_) thread_->stop(std::chrono::milliseconds(60000));
  thread_.reset();
}

bool ScreenUploader::start(DeviceLink& link, ScreenUploadJob job, Progress progress, Finished finished) {
  // The exchange tests and claims in one step, so two callers cannot both get past it.
  if (running_.exchange(true)) return false;
  if (thread_) thread_->stop(std::chrono::milliseconds(1000));  // the last one has ended
  cancel_.store(false);
  thread_ = std::make_unique<StoppableThread>();
  // Posted callbacks can still be queued when the uploader is destroyed; they check this weak
  // pointer and then do nothing.
  std::weak_ptr<char> alive = alive_;
  thread_->start([this, &link, job = std::move(job), progress = std::move(progress),
                  finished = std::move(finished), alive]() {
    int last_percent = -1;
    const UploadProgress on_chunk = [&](int done, int percent) {
      // The closing call (1, 0) is dropped here too, or the display would fall back to 0 percent
      // at the end.
      if (done != 0 || percent == last_percent) return;  // one message per percent is enough
      last_percent = percent;
      loop_.post([alive, progress, percent] {
        if (!alive.expired() && progress) progress(percent);
      });
    };
    const int r = run_screen_upload(link, job, on_chunk, [this] { return cancel_.load(); });
    // Cleared before the outcome is posted, so the finished callback can start the next upload.
    running_.store(false);
    loop_.post([alive, finished, r] {
      if (!alive.expired() && finished) finished(r);
    });
  });
  return true;
}

}  // namespace corvane
