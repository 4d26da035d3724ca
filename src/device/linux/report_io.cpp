#include "device/linux/report_io.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <thread>
#include <utility>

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

// The thread that writes the reports, and what it shares with the callers.
// It writes through its own copy of the descriptor, so the channel may close
// while the kernel still holds a report; the thread then ends when the
// kernel lets go, and takes this state with it.
struct ReportIo::Writer {
  Writer(int node, WriteCall call) : fd(node), stop_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), write_call(std::move(call)) {}
  ~Writer() {
    if (fd >= 0) ::close(fd);
    if (stop_fd >= 0) ::close(stop_fd);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      job_ready.wait(lock, [this] { return stopping || job_pending; });
      if (stopping) return;
      job_pending = false;
      const std::vector<uint8_t> bytes = std::move(job);
      lock.unlock();
      const long sent = write_once(bytes);
      lock.lock();
      result = sent;
      ++finished;
      busy = false;
      done.notify_all();
    }
  }

  // Waits until the node can be written (or is gone, or the channel closes),
  // then writes; -1 on failure.
  long write_once(std::span<const uint8_t> bytes) const {
    for (;;) {
      pollfd fds[2] = {{fd, POLLOUT, 0}, {stop_fd, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (fds[1].revents != 0 || (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return -1;
      if ((fds[0].revents & POLLOUT) == 0) continue;
      const long sent = write_call(fd, bytes);
      if (sent >= 0) return sent;
      if (errno != EAGAIN && errno != EINTR) return -1;
    }
  }

  const int fd;
  const int stop_fd;
  const WriteCall write_call;
  std::mutex mutex;
  std::condition_variable job_ready;  // a job or the stop, for the thread
  std::condition_variable done;       // a finished job or an abort, for the callers
  bool stopping = false;
  bool job_pending = false;
  bool busy = false;  // a job is waiting or in the kernel
  std::vector<uint8_t> job;
  uint64_t submitted = 0;
  uint64_t finished = 0;
  long result = 0;  // of job number `finished`
  std::thread thread;
};

ReportIo::ReportIo(int fd, std::vector<uint8_t> report_ids, WriteCall write_call)
    : fd_(fd),
      abort_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      report_ids_(std::move(report_ids)),
      write_call_(write_call ? std::move(write_call)
                             : WriteCall([](int node, std::span<const uint8_t> bytes) -> long {
                                 return ::write(node, bytes.data(), bytes.size());
                               })) {}

ReportIo::~ReportIo() {
  if (writer_) {
    bool in_kernel = false;
    {
      std::lock_guard lock(writer_->mutex);
      writer_->stopping = true;
      in_kernel = writer_->busy;
    }
    writer_->job_ready.notify_all();
    const uint64_t one = 1;
    if (::write(writer_->stop_fd, &one, sizeof one) < 0) {
      // A saturated counter is still signalled.
    }
    // Closing never waits for the kernel: a held write ends on its own thread.
    if (in_kernel) {
      writer_->thread.detach();
    } else {
      writer_->thread.join();
    }
  }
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
  std::shared_ptr<Writer> w;
  {
    std::lock_guard lock(writer_mutex_);
    w = writer_;
  }
  if (w) {
    { std::lock_guard lock(w->mutex); }  // a caller between its check and its wait sees the flag
    w->done.notify_all();
  }
}

std::shared_ptr<ReportIo::Writer> ReportIo::writer() {
  std::lock_guard lock(writer_mutex_);
  if (writer_) return writer_;
  const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  auto w = std::make_shared<Writer>(copy, write_call_);
  if (w->stop_fd < 0) return nullptr;
  try {
    // The thread keeps the state alive for as long as it runs.
    w->thread = std::thread([w] { w->run(); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  writer_ = std::move(w);
  return writer_;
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

std::vector<uint8_t> ReportIo::node_form(std::span<const uint8_t> report) const {
  // The node takes the report number first, and 0 for an interface without
  // report IDs, whose reports the caller hands us without that byte.
  std::vector<uint8_t> bytes;
  bytes.reserve(report.size() + 1);
  if (report_ids_.empty()) bytes.push_back(0);
  bytes.insert(bytes.end(), report.begin(), report.end());
  return bytes;
}

long ReportIo::send(std::span<const uint8_t> report) {
  const std::vector<uint8_t> bytes = node_form(report);
  const long sent = write_call_(fd_, bytes);
  if (sent <= 0 || !report_ids_.empty()) return sent;
  return sent - 1;
}

int ReportIo::write(std::span<const uint8_t> report, int timeout_ms) {
  if (report.empty() || !valid() || aborted_.load()) return 0;
  const std::shared_ptr<Writer> w = writer();
  if (!w) return 0;
  const auto deadline = deadline_after(timeout_ms);
  std::unique_lock lock(w->mutex);
  const auto wait = [&](auto until) {
    const auto ended = [&] { return aborted_.load() || until(); };
    if (!deadline) {
      w->done.wait(lock, ended);
      return true;
    }
    return w->done.wait_until(lock, *deadline, ended);
  };
  // One report at a time: one the kernel still holds for an earlier caller goes first.
  if (!wait([&] { return !w->busy; }) || aborted_.load()) return 0;
  const uint64_t ticket = ++w->submitted;
  w->job = node_form(report);
  w->job_pending = true;
  w->busy = true;
  w->job_ready.notify_one();
  if (!wait([&] { return w->finished >= ticket; }) || aborted_.load()) return 0;
  const long sent = w->result;
  if (sent <= 0) return 0;
  return static_cast<int>(report_ids_.empty() ? sent - 1 : sent);
}

bool ReportIo::write_now(std::span<const uint8_t> report) {
  if (report.empty() || !valid() || aborted_.load()) return false;
  return send(report) == static_cast<long>(report.size());
}

}  // namespace corvane::hidraw
