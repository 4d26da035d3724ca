// Whole reports in and out of one open hidraw node, with a time limit, and an
// abort that ends a waiting read or write at once from any thread.
//
// The node hands every open file a copy of every input report of the
// interface, so a reader of one collection drops the reports of the others.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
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
  // Takes ownership of `fd`, which must keep report boundaries (a hidraw node
  // or a sequenced-packet socket) and be non-blocking.
  ReportIo(int fd, std::vector<uint8_t> report_ids);
  ~ReportIo();
  ReportIo(const ReportIo&) = delete;
  ReportIo& operator=(const ReportIo&) = delete;

  // False when the abort signal could not be made.
  bool valid() const { return fd_ >= 0 && abort_fd_ >= 0; }

  // One report of this collection into `buffer`; its length, or 0 on time-out,
  // abort, a vanished node or an error.
  int read(std::span<uint8_t> buffer, int timeout_ms);
  // One report; the caller's bytes moved, or 0 as for read.
  int write(std::span<const uint8_t> report, int timeout_ms);
  // One report written at once, without waiting for the node first.
  bool write_now(std::span<const uint8_t> report);
  // Ends a waiting read or write, and every later one, at once. Thread-safe.
  void abort();

 private:
  enum class Wait { ready, timed_out, aborted, gone };
  Wait wait_for(short events, std::optional<Clock::time_point> deadline) const;
  // Writes one report; -1 with errno on failure, else the caller's bytes moved.
  long send(std::span<const uint8_t> report);

  int fd_ = -1;
  int abort_fd_ = -1;
  std::vector<uint8_t> report_ids_;
  std::atomic<bool> aborted_{false};
};

}  // namespace corvane::hidraw
