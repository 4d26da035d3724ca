// One device's command path: a wired and a receiver interface, of which the
// receiver flag selects the one that carries traffic, with the locks that
// keep an exchange's write and reads together.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

#include "device/command_packet.h"
#include "device/hid_interface.h"

namespace corvane {

// Time limits of an exchange, in milliseconds.
namespace link_timeouts {
inline constexpr int kWiredWrite = 1000;
inline constexpr int kReceiverWrite = 5000;
inline constexpr int kRead = 5000;
inline constexpr int kWiredReadLongWait = 50000;
inline constexpr int kQuickWired = 1000;
inline constexpr int kQuickReceiver = 500;
}  // namespace link_timeouts

inline constexpr uint16_t kMaxBlockSize = 512;
inline constexpr uint8_t kWiredChunkSize = 56;
inline constexpr uint8_t kReceiverChunkSize = 24;

// The process-wide long-wait flag: set while a confirmed long screen upload
// runs, so that wired reads may wait 50 s for the device.
void set_long_wait(bool on);
bool long_wait();

class DeviceLink {
 public:
  // Pauses between frames go through this, so tests run them in virtual time.
  using Pause = std::function<void(std::chrono::milliseconds)>;

  explicit DeviceLink(HidBackend* backend = nullptr);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  void set_backend(HidBackend* backend);

  uint16_t block_size() const { return block_size_; }
  // 0 and no change when n is over 512.
  int set_block_size(uint16_t n);
  // 2 selects the receiver path (24-byte chunks); anything else the cable (56).
  void set_mode(int mode);

  // One request and its reply: 1, 0, -1 or -101 (see result_codes.h).
  int exchange(std::span<const uint8_t> request, std::span<uint8_t> reply, size_t* transferred);
  // The same with short time limits and no debug lines (lighting stream).
  int exchange_quick(std::span<const uint8_t> request, std::span<uint8_t> reply, size_t* transferred);

  bool busy() const { return busy_.load(std::memory_order_relaxed) != 0; }
  bool connected() const { return connected_.load(); }
  void set_connected(bool on) { connected_.store(on); }
  bool on_receiver() const { return receiver_.load(); }
  uint8_t chunk_size() const { return chunk_size_; }
  uint32_t same_mode() const { return same_mode_.load(); }
  void set_same_mode(uint32_t value) { same_mode_.store(value); }

  HidInterface& wired() { return wired_; }
  HidInterface& receiver() { return receiver_interface_; }
  // The interface that carries traffic now.
  HidInterface& active() { return on_receiver() ? receiver_interface_ : wired_; }

  std::recursive_mutex& exchange_lock() { return exchange_lock_; }
  std::recursive_mutex& receiver_sync_lock() { return receiver_sync_lock_; }
  std::recursive_mutex& command_lock() { return command_lock_; }
  std::recursive_mutex& stream_lock() { return stream_lock_; }

  // A long write (a screen upload) holds the device for its thread: no other
  // thread's write may fall between its frames (commands.cpp refuses them);
  // reads still go.
  void hold_for_this_thread() { holder_.store(std::this_thread::get_id()); }
  void release_hold() { holder_.store(std::thread::id{}); }
  bool held_by_another_thread() const {
    const std::thread::id holder = holder_.load();
    return holder != std::thread::id{} && holder != std::this_thread::get_id();
  }

  void set_pause(Pause pause) { pause_ = std::move(pause); }
  void pause(std::chrono::milliseconds duration) const;

 private:
  int run_exchange(std::span<const uint8_t> request, std::span<uint8_t> reply, size_t* transferred, bool quick);

  std::atomic<uint16_t> block_size_{kMaxBlockSize};
  std::atomic<uint8_t> busy_{0};
  std::atomic<bool> connected_{false};
  std::atomic<uint32_t> same_mode_{0};
  HidInterface wired_;
  HidInterface receiver_interface_;
  std::recursive_mutex exchange_lock_;
  std::recursive_mutex receiver_sync_lock_;
  std::recursive_mutex command_lock_;
  std::recursive_mutex stream_lock_;
  std::atomic<bool> receiver_{false};
  std::atomic<uint8_t> chunk_size_{kReceiverChunkSize};
  Pause pause_;
  std::atomic<std::thread::id> holder_{};
};

// The debug log's two lines for a 64-byte frame: 16 bytes in groups of four
// split by three spaces, then 16 in groups split by two.
std::string format_frame_line(std::span<const uint8_t, 32> half);

}  // namespace corvane
