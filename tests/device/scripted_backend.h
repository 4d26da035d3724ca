// A HID backend whose handles play back scripted replies and record every
// transfer with the time limit it was asked for. It never waits in real time
// for a finite limit: an empty script means "timed out" at once. A read with
// no limit blocks until a reply is pushed or the handle is aborted.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/command_packet.h"
#include "device/hid_backend.h"

namespace corvane::test {

// Vendor collection 0xFF1C/0x92 with 63-byte input and output reports (ID 4),
// then the consumer collection (ID 3) carrying one 16-bit usage.
inline const std::vector<uint8_t> kCommandAndSyncDescriptor = {
    0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
    0x95, 0x3F, 0x09, 0x00, 0x81, 0x02, 0x09, 0x00, 0x91, 0x02, 0xC0,
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x15, 0x00, 0x26, 0xFF, 0x7F, 0x19, 0x00, 0x2A,
    0xFF, 0x7F, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};

struct Transfer {
  std::string path;
  bool is_write = false;
  std::vector<uint8_t> bytes;
  int timeout_ms = 0;
  bool ok = false;
};

// One scripted read outcome: a report, or nothing (a failed or timed-out read).
using ScriptedRead = std::optional<std::vector<uint8_t>>;

class ScriptedBackend : public HidBackend {
 public:
  struct Script {
    std::deque<ScriptedRead> reads;
    bool fail_writes = false;
    // Runs at the start of each write, outside the backend's lock.
    std::function<void()> on_write;
    std::vector<uint8_t> descriptor = kCommandAndSyncDescriptor;
    HidDeviceInfo info;
  };

  // Registers a path; the returned script may be changed while handles are open.
  Script& add(const std::string& path, HidDeviceInfo info = {}) {
    std::lock_guard lock(mutex_);
    info.path = path;
    if (info.input_report_length == 0) info.input_report_length = 64;
    if (info.output_report_length == 0) info.output_report_length = 64;
    auto& script = scripts_[path];
    script.info = info;
    return script;
  }
  void remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    scripts_.erase(path);
  }
  // Queues a reply and wakes a reader that waits without limit.
  void push_read(const std::string& path, ScriptedRead read) {
    {
      std::lock_guard lock(mutex_);
      scripts_[path].reads.push_back(std::move(read));
    }
    wake_.notify_all();
  }
  std::vector<Transfer> transfers() const {
    std::lock_guard lock(mutex_);
    return transfers_;
  }
  int opens() const { return opens_; }
  // Waits until a reader waits without limit; false when `real_limit` passed first.
  bool wait_for_waiting_reader(std::chrono::milliseconds real_limit) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, real_limit, [&] { return waiting_readers_ > 0; });
  }
  int live_handles() const { return live_; }

  bool enumerate(std::vector<HidDeviceInfo>& out) override {
    std::lock_guard lock(mutex_);
    out.clear();
    for (const auto& [path, script] : scripts_) out.push_back(script.info);
    return true;
  }
  std::unique_ptr<HidHandle> open(const std::string& path, const HidOpenOptions&, HidOpenError* error) override;
  bool present(const std::string& path) override {
    std::lock_guard lock(mutex_);
    return scripts_.count(path) != 0;
  }

 private:
  class Handle;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Script> scripts_;
  std::vector<Transfer> transfers_;
  int opens_ = 0;
  int waiting_readers_ = 0;
  std::atomic<int> live_{0};
};

class ScriptedBackend::Handle : public HidHandle {
 public:
  Handle(ScriptedBackend& backend, std::string path, HidDeviceInfo info, std::vector<uint8_t> descriptor)
      : backend_(backend), path_(std::move(path)), info_(std::move(info)), descriptor_(std::move(descriptor)) {
    ++backend_.live_;
  }
  ~Handle() override { --backend_.live_; }
  const HidDeviceInfo& info() const override { return info_; }
  std::span<const uint8_t> report_descriptor() const override { return descriptor_; }
  int read(std::span<uint8_t> buffer, int timeout_ms) override {
    std::unique_lock lock(backend_.mutex_);
    auto ready = [&] {
      auto it = backend_.scripts_.find(path_);
      return aborted_ || it == backend_.scripts_.end() || !it->second.reads.empty();
    };
    if (timeout_ms == kInfiniteTimeout) {
      ++backend_.waiting_readers_;
      backend_.wake_.notify_all();
      backend_.wake_.wait(lock, ready);
      --backend_.waiting_readers_;
    }
    Transfer t{path_, false, {}, timeout_ms, false};
    auto it = backend_.scripts_.find(path_);
    int moved = 0;
    if (!aborted_ && it != backend_.scripts_.end() && !it->second.reads.empty()) {
      ScriptedRead next = std::move(it->second.reads.front());
      it->second.reads.pop_front();
      if (next) {
        moved = static_cast<int>(std::min(buffer.size(), next->size()));
        std::copy_n(next->begin(), moved, buffer.begin());
        t.bytes = *next;
        t.ok = true;
      }
    }
    backend_.transfers_.push_back(std::move(t));
    return moved;
  }
  int write(std::span<const uint8_t> report, int timeout_ms) override {
    std::function<void()> hook;
    {
      std::lock_guard lock(backend_.mutex_);
      auto it = backend_.scripts_.find(path_);
      if (it != backend_.scripts_.end()) hook = it->second.on_write;
    }
    if (hook) hook();
    std::lock_guard lock(backend_.mutex_);
    auto it = backend_.scripts_.find(path_);
    const bool ok = !aborted_ && it != backend_.scripts_.end() && !it->second.fail_writes;
    backend_.transfers_.push_back({path_, true, {report.begin(), report.end()}, timeout_ms, ok});
    return ok ? static_cast<int>(report.size()) : 0;
  }
  bool set_output_report(std::span<const uint8_t> report) override { return write(report, 1000) > 0; }
  void abort() override {
    {
      std::lock_guard lock(backend_.mutex_);
      aborted_ = true;
    }
    backend_.wake_.notify_all();
  }

 private:
  ScriptedBackend& backend_;
  std::string path_;
  HidDeviceInfo info_;
  std::vector<uint8_t> descriptor_;
  bool aborted_ = false;
};

inline std::unique_ptr<HidHandle> ScriptedBackend::open(const std::string& path, const HidOpenOptions&,
                                                        HidOpenError* error) {
  std::lock_guard lock(mutex_);
  auto it = scripts_.find(path);
  if (it == scripts_.end()) {
    if (error) *error = HidOpenError::no_device;
    return nullptr;
  }
  ++opens_;
  return std::make_unique<Handle>(*this, path, it->second.info, it->second.descriptor);
}

// A reply frame answering `command` with `status` and optional payload.
inline std::vector<uint8_t> reply_to(uint8_t command, uint8_t status = 0, std::vector<uint8_t> payload = {}) {
  std::vector<uint8_t> frame(kFrameSize, 0);
  frame[0] = kCommandReportId;
  frame[3] = command;
  frame[7] = status;
  std::copy_n(payload.begin(), std::min(payload.size(), kMaxPayload), frame.begin() + kPayloadOffset);
  const uint16_t sum = frame_checksum(std::span<const uint8_t, kFrameSize>(frame.data(), kFrameSize));
  frame[1] = static_cast<uint8_t>(sum);
  frame[2] = static_cast<uint8_t>(sum >> 8);
  return frame;
}

}  // namespace corvane::test
