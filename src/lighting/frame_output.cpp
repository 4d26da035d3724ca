/*
 * Turns per-key colours into the byte frame the keyboard takes and sends such frames from a worker
 * thread. The frame builders share one loop and differ only in how a colour channel is scaled. For
 * streaming there is one waiting frame and one being sent: submit() overwrites the waiting one
 * under the mutex, and run() swaps it out and sends it with the lock released. After stop() a
 * submitted frame is ignored.
 */
#include "lighting/frame_output.h"

#include <algorithm>

#include "device/commands.h"
#include "device/result_codes.h"

namespace corvane::lighting {
namespace {

template <typename Scale>
void build_into(std::vector<uint8_t>& frame, std::span<const KeyColour> keys, std::span<const uint8_t> key_to_led,
                size_t led_count, Scale&& scale_channel) {
  // Storage is reused between frames, so zeroing here is what leaves a LED without a key dark
  // instead of in its last colour. 100 LEDs give 300 bytes; 200 would need 600 and are cut to 510.
  frame.assign(std::min(3 * led_count, kLedFrameSize), 0);
  const size_t n = std::min(keys.size(), key_to_led.size());
  for (size_t i = 0; i < n; ++i) {
    const size_t at = 3u * key_to_led[i];
    // LED 170 and above would write past the buffer.
    if (key_to_led[i] >= kKeySlots || at + 2 >= frame.size()) continue;
    // Without this test an unplaced key, coming later in the loop, would overwrite key 0's colour.
    if (key_to_led[i] == 0 && i != 0) continue;
    frame[at] = scale_channel(keys[i].red, keys[i].brightness);
    frame[at + 1] = scale_channel(keys[i].green, keys[i].brightness);
    frame[at + 2] = scale_channel(keys[i].blue, keys[i].brightness);
  }
}

template <typename Scale>
std::vector<uint8_t> build(std::span<const KeyColour> keys, std::span<const uint8_t> key_to_led, size_t led_count,
                           Scale&& scale_channel) {
  std::vector<uint8_t> frame;
  build_into(frame, keys, key_to_led, led_count, scale_channel);
  return frame;
}

uint8_t scaled(uint8_t c, uint8_t level) { return scale(c, level); }

}  // namespace

// The builders use the map as given, so the patch has to be made before them. A table of 108
// entries or fewer is left alone.
void patch_keyboard_led_map(std::vector<uint8_t>& key_to_led) {
  if (key_to_led.size() > kRemappedLedKey) key_to_led[kRemappedLedKey] = kRemappedLed;
}

std::vector<uint8_t> build_led_frame(std::span<const KeyColour> keys, std::span<const uint8_t> key_to_led,
                                     size_t led_count) {
  return build(keys, key_to_led, led_count, scaled);
}

void build_led_frame_into(std::vector<uint8_t>& frame, std::span<const KeyColour> keys,
                          std::span<const uint8_t> key_to_led, size_t led_count) {
  build_into(frame, keys, key_to_led, led_count, scaled);
}

std::vector<uint8_t> build_colour_frame(std::span<const KeyColour> keys, std::span<const uint8_t> key_to_led,
                                        size_t led_count) {
  return build(keys, key_to_led, led_count, [](uint8_t c, uint8_t) { return c; });
}

void FrameStreamer::submit(std::span<const uint8_t> frame) {
  std::lock_guard lock(mutex_);
  if (stop_) return;
  // Only a frame still waiting counts as replaced; one already being sent has been swapped out and
  // goes through.
  if (has_pending_) ++replaced_;
  pending_.assign(frame.begin(), frame.end());
  has_pending_ = true;
  // The thread starts with the first frame. It then blocks on the mutex until this call returns,
  // and finds the frame waiting.
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  wake_.notify_one();
}

void FrameStreamer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || has_pending_; });
    if (stop_) break;
    // The swap hands the old sent buffer back as waiting storage. Its bytes are stale, but
    // has_pending_ is cleared and submit() assigns over them.
    std::swap(pending_, sending_frame_);
    has_pending_ = false;
    sending_ = true;
    // submit() must not wait for the device, so the lock is dropped; sending_ tells drain() that a
    // frame is still on its way.
    lock.unlock();
    const int r = stream_light_frame(link_, sending_frame_);
    lock.lock();
    sending_ = false;
    if (r == result::kSuccess) ++sent_;
    // Waiters wake after a failure too, so drain() means the frame was tried, not that it arrived.
    idle_.notify_all();
    // A failed send gives the device a moment; a stop ends the pause.
    if (r != result::kSuccess) wake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stop_; });
  }
  idle_.notify_all();
}

void FrameStreamer::drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return stop_ || (!has_pending_ && !sending_); });
}

void FrameStreamer::stop() {
  {
    // The flag is set under the mutex so the worker cannot miss it between testing its condition
    // and sleeping. The join comes after the unlock because run() needs the mutex to leave its
    // loop. A frame still waiting is dropped.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int FrameStreamer::frames_sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

int FrameStreamer::frames_replaced() const {
  std::lock_guard lock(mutex_);
  return replaced_;
}

}  // namespace corvane::lighting
