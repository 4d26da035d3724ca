// The frame that leaves the program: each key's colour scaled by its level
// at the key's LED position (3 bytes per LED), and the worker that streams
// it to the keyboard beside the user-interface thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "device/device_link.h"
#include "lighting/effect_engine.h"

namespace corvane::lighting {

// The per-key buffer holds 170 LEDs of 3 bytes.
inline constexpr size_t kLedFrameSize = 510;
inline constexpr uint8_t kNoLed = 255;

// The keyboard's key 108 answers on LED 85, whatever its key table says.
inline constexpr size_t kRemappedLedKey = 108;
inline constexpr uint8_t kRemappedLed = 85;
void patch_keyboard_led_map(std::vector<uint8_t>& key_to_led);

// min(3 × LED count, 510) bytes: key slot i at 3 × key_to_led[i], when that
// LED is 0..169. LED 0 belongs to key 0 only: another key on LED 0 is one
// the map did not place.
std::vector<uint8_t> build_led_frame(std::span<const KeyColour> keys, std::span<const uint8_t> key_to_led,
                                     size_t led_count);
// The same into `frame`, whose storage is reused: the stream encodes one every 5 ms.
void build_led_frame_into(std::vector<uint8_t>& frame, std::span<const KeyColour> keys,
                          std::span<const uint8_t> key_to_led, size_t led_count);
// The same with the plain colours (the per-key colour command of custom groups).
std::vector<uint8_t> build_colour_frame(std::span<const KeyColour> keys, std::span<const uint8_t> key_to_led,
                                        size_t led_count);

// Streams frames to the keyboard (command 0x12) on its own thread. The
// latest frame wins: one that arrives while another is being sent replaces
// the one waiting. A failed send pauses the worker 200 ms. The waiting and
// the sending frame keep their storage, so a frame costs no allocation.
class FrameStreamer {
 public:
  explicit FrameStreamer(DeviceLink& link) : link_(link) {}
  ~FrameStreamer() { stop(); }
  FrameStreamer(const FrameStreamer&) = delete;
  FrameStreamer& operator=(const FrameStreamer&) = delete;

  void submit(std::span<const uint8_t> frame);
  // Waits until the frame waiting (if any) has been sent; for tests and shutdown.
  void drain();
  void stop();
  int frames_sent() const;
  int frames_replaced() const;

 private:
  void run();

  DeviceLink& link_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<uint8_t> pending_;
  bool has_pending_ = false;
  std::vector<uint8_t> sending_frame_;  // the worker's, swapped with pending_ under the lock
  bool sending_ = false;
  bool stop_ = false;
  int sent_ = 0;
  int replaced_ = 0;
  std::thread thread_;
};

}  // namespace corvane::lighting
