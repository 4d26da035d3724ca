// Whole reports in and out of one open hidraw node, with a time limit, and an
// abort that ends a waiting read or write at once from any thread.
//
// A write to a USB device's node waits in the kernel until the device takes
// the report (or the USB stack's own limit of seconds passes), whatever
// O_NONBLOCK says, and poll() calls the node writable all the while. So the
// write itself runs on a thread of the channel's own, and the caller waits
// for it only as long as its time limit or an abort allows; a report the
// kernel still holds then goes out (or fails) on that thread, and the next
// write waits for it first.
//
// The node hands every open file a copy of every input report of the
// interface, so a reader of one collection drops the reports of the others.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace corvane::hidraw {

using Clock = std::chrono::steady_clock;

// The time limit to give poll() when `deadline` is the end of the wait:
// -1 without a deadline, 0 once it has passed, else the milliseconds left
// rounded up (so a wait never ends before its deadline).
int poll_timeout_ms(std::optional<Clock::time_point> deadline, Clock::time_point now);

// Does `report` belong to a collection with `report_ids`? A collection that
// uses no report IDs takes every report.
bool report_belongs(std::span<const uint8_t> report_ids, std::span<const uint8_t> report);

class ReportIo {
 public:
  // How a report reaches the node: ::write, unless a test plays the kernel.
  using WriteCall = std::function<long(int fd, std::span<const uint8_t> bytes)>;

  // Takes ownership of `fd`, which must keep report boundaries (a hidraw node
  // or a sequenced-packet socket) and be non-blocking.
  ReportIo(int fd, std::vector<uint8_t> report_ids, WriteCall write_call = {});
  ~ReportIo();
  ReportIo(const ReportIo&) = delete;
  ReportIo& operator=(const ReportIo&) = delete;

  // False when the abort signal could not be made.
  bool valid() const { return fd_ >= 0 && abort_fd_ >= 0; }

  // One report of this collection into `buffer`; its length, or 0 on time-out,
  // abort, a vanished node or an error.
  int read(std::span<uint8_t> buffer, int timeout_ms);
  // One report; the caller's bytes moved, or 0 as for read. 0 also when the
  // limit passed while the kernel held the report (it may still go out).
  int write(std::span<const uint8_t> report, int timeout_ms);
  // One report written at once, without waiting for the node first.
  bool write_now(std::span<const uint8_t> report);
  // Ends a waiting read or write, and every later one, at once. Thread-safe.
  void abort();

 private:
  enum class Wait { ready, timed_out, aborted, gone };
  Wait wait_for(short events, std::optional<Clock::time_point> deadline) const;
  // The bytes the node takes for a report: the report number first.
  std::vector<uint8_t> node_form(std::span<const uint8_t> report) const;
  // Writes one report; -1 with errno on failure, else the caller's bytes moved.
  long send(std::span<const uint8_t> report);

  struct Writer;
  // The writer thread, started by the first write; null if it cannot start.
  std::shared_ptr<Writer> writer();

  int fd_ = -1;
  int abort_fd_ = -1;
  std::vector<uint8_t> report_ids_;
  WriteCall write_call_;
  std::atomic<bool> aborted_{false};
  std::mutex writer_mutex_;
  std::shared_ptr<Writer> writer_;
};

}  // namespace corvane::hidraw
