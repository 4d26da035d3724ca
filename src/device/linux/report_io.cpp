#include "device/linux/report_io.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace corvane::hidraw {
namespace {

std::optional<Clock::time_point> deadline_after(int timeout_ms) {
  if (timeout_ms < 0) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(timeout_ms);
}

}  // namespace

int poll_timeout_ms(std::optional<Clock::time_point> deadline, Clock::time_point now) {
  if (!deadline) return -1;
  if (*deadline <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
  return static_cast<int>(std::min<decltype(left)>(left, INT_MAX));
}

bool report_belongs(std::span<const uint8_t> report_ids, std::span<const uint8_t> report) {
  if (report_ids.empty()) return true;
  return !report.empty() && std::find(report_ids.begin(), report_ids.end(), report.front()) != report_ids.end();
}

ReportIo::ReportIo(int fd, std::vector<uint8_t> report_ids)
    : fd_(fd), abort_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), report_ids_(std::move(report_ids)) {}

ReportIo::~ReportIo() {
  if (fd_ >= 0) ::close(fd_);
  if (abort_fd_ >= 0) ::close(abort_fd_);
}

void ReportIo::abort() {
  aborted_.store(true);
  // The event is never read back, so it stays signalled for every later wait.
  const uint64_t one = 1;
  if (::write(abort_fd_, &one, sizeof one) < 0) {
    // A saturated counter is still signalled; nothing else can fail here.
  }
}

ReportIo::Wait ReportIo::wait_for(short events, std::optional<Clock::time_point> deadline) const {
  for (;;) {
    if (aborted_.load()) return Wait::aborted;
    pollfd fds[2] = {{fd_, events, 0}, {abort_fd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, poll_timeout_ms(deadline, Clock::now()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wait::gone;
    }
    if (fds[1].revents != 0) return Wait::aborted;  // abort wins over a ready node
    if (ready == 0) return Wait::timed_out;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Wait::gone;
    if (fds[0].revents & events) return Wait::ready;
  }
}

int ReportIo::read(std::span<uint8_t> buffer, int timeout_ms) {
  if (buffer.empty() || !valid()) return 0;
  const auto deadline = deadline_after(timeout_ms);
  for (;;) {
    if (wait_for(POLLIN, deadline) != Wait::ready) return 0;
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;  // another reader took it first
      return 0;
    }
    if (got == 0) return 0;  // the other end is gone
    if (report_belongs(report_ids_, buffer.first(static_cast<std::size_t>(got)))) return static_cast<int>(got);
    // Another collection's report: keep waiting for ours in the time that is left.
  }
}

long ReportIo::send(std::span<const uint8_t> report) {
  // The node takes the report number first, and 0 for an interface without
  // report IDs, whose reports the caller hands us without that byte.
  if (!report_ids_.empty()) return ::write(fd_, report.data(), report.size());
  std::vector<uint8_t> numbered(report.size() + 1, 0);
  std::copy(report.begin(), report.end(), numbered.begin() + 1);
  const ssize_t sent = ::write(fd_, numbered.data(), numbered.size());
  return sent <= 0 ? sent : sent - 1;
}

int ReportIo::write(std::span<const uint8_t> report, int timeout_ms) {
  if (report.empty() || !valid()) return 0;
  const auto deadline = deadline_after(timeout_ms);
  for (;;) {
    if (wait_for(POLLOUT, deadline) != Wait::ready) return 0;
    const long sent = send(report);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return 0;
    }
    return static_cast<int>(sent);
  }
}

bool ReportIo::write_now(std::span<const uint8_t> report) {
  if (report.empty() || !valid() || aborted_.load()) return false;
  return send(report) == static_cast<long>(report.size());
}

}  // namespace corvane::hidraw
