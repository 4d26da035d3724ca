#include "device/device_link.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "device/result_codes.h"
#include "platform/log.h"

namespace corvane {
namespace {

std::atomic<bool> g_long_wait{false};

void log_frame(const char* word, std::span<const uint8_t, kFrameSize> frame) {
  if (!log::debug_enabled()) return;
  log::debug(word);
  log::debug(format_frame_line(frame.first<32>()));
  log::debug(format_frame_line(frame.last<32>()));
}

// A whole reply carries the sum of its bytes 3..63 in bytes 1-2, as a request
// does; one that does not add up was damaged on the way.
bool reply_intact(std::span<const uint8_t> reply, size_t moved) {
  if (moved < kFrameSize || reply.size() < kFrameSize) return true;  // nothing to check a short reply by
  const uint16_t sum = frame_checksum(reply.first<kFrameSize>());
  return reply[1] == static_cast<uint8_t>(sum) && reply[2] == static_cast<uint8_t>(sum >> 8);
}

}  // namespace

void set_long_wait(bool on) { g_long_wait.store(on); }
bool long_wait() { return g_long_wait.load(); }

std::string format_frame_line(std::span<const uint8_t, 32> half) {
  std::string line;
  line.reserve(32 * 3 + 8);
  char hex[4];
  for (size_t i = 0; i < half.size(); ++i) {
    if (i > 0) line += (i % 4 != 0) ? " " : (i < 16 ? "   " : "  ");
    std::snprintf(hex, sizeof hex, "%02x", half[i]);
    line += hex;
  }
  return line;
}

DeviceLink::DeviceLink(HidBackend* backend) : wired_(backend), receiver_interface_(backend) {}

DeviceLink::~DeviceLink() {
  wired_.close();
  receiver_interface_.close();
}

void DeviceLink::set_backend(HidBackend* backend) {
  wired_.set_backend(backend);
  receiver_interface_.set_backend(backend);
}

int DeviceLink::set_block_size(uint16_t n) {
  if (n > kMaxBlockSize) return 0;
  block_size_ = n;
  return 1;
}

void DeviceLink::set_mode(int mode) {
  const bool receiver = mode == 2;
  receiver_ = receiver;
  chunk_size_ = receiver ? kReceiverChunkSize : kWiredChunkSize;
}

void DeviceLink::pause(std::chrono::milliseconds duration) const {
  if (pause_) {
    pause_(duration);
  } else if (HidBackend* backend = wired_.backend()) {
    backend->pause(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

int DeviceLink::exchange(std::span<const uint8_t> request, std::span<uint8_t> reply, size_t* transferred) {
  return run_exchange(request, reply, transferred, false);
}

int DeviceLink::exchange_quick(std::span<const uint8_t> request, std::span<uint8_t> reply, size_t* transferred) {
  return run_exchange(request, reply, transferred, true);
}

int DeviceLink::run_exchange(std::span<const uint8_t> request, std::span<uint8_t> reply, size_t* transferred,
                             bool quick) {
  busy_.store(1, std::memory_order_relaxed);
  if (transferred) *transferred = 0;
  int result = result::kNoReply;
  if (!connected()) {
    busy_.store(0, std::memory_order_relaxed);
    return result;
  }

  Frame frame{};
  std::copy_n(request.begin(), std::min(request.size(), kFrameSize), frame.begin());
  if (!quick) log_frame("命令", frame);

  const bool receiver = on_receiver();
  HidInterface& path = receiver ? receiver_interface_ : wired_;
  const int write_limit = quick ? (receiver ? link_timeouts::kQuickReceiver : link_timeouts::kQuickWired)
                                : (receiver ? link_timeouts::kReceiverWrite : link_timeouts::kWiredWrite);
  const int read_limit = quick ? write_limit
                               : (!receiver && long_wait() ? link_timeouts::kWiredReadLongWait : link_timeouts::kRead);

  // The write and its reads are one step under the exchange lock, so no
  // frame of another thread (a lighting or screen stream) can fall between a
  // command and its reply.
  std::lock_guard lock(exchange_lock_);
  if (path.write(frame, nullptr, write_limit) != 1) {
    result = result::kWriteFailed;
  } else {
    // A reply for another command, or one damaged on the way (its checksum
    // does not add up), is skipped once: two reads at most, and two such
    // replies are no answer.
    const size_t reply_length = std::min(reply.size(), kFrameSize);
    std::span<uint8_t> into = reply.first(reply_length);
    result = result::kNoReply;
    for (int attempt = 0; attempt < 2; ++attempt) {
      // A short or failed read must not leave an earlier reply's bytes behind.
      std::fill(into.begin(), into.end(), 0);
      size_t moved = 0;
      const int read = path.read(into, &moved, read_limit);
      if (transferred) *transferred = moved;
      if (read != 1 || moved < 4) continue;
      if (receiver && into[3] == 0xAA && frame[3] != 0xAA) {
        result = result::kWirelessNoAnswer;
        break;
      }
      if (into[3] == frame[3] && reply_intact(into, moved)) {
        result = result::kSuccess;
        break;
      }
    }
    if (result == result::kNoReply) {
      // What was read belongs to another command: the caller must not take it as data.
      std::fill(into.begin(), into.end(), 0);
      if (transferred) *transferred = 0;
    }
    if (!quick) {
      Frame logged{};
      std::copy(into.begin(), into.end(), logged.begin());
      log_frame("返回", logged);
    }
  }
  busy_.store(0, std::memory_order_relaxed);
  return result;
}

}  // namespace corvane
