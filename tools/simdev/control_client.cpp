/*
 * Sends command lines over a UNIX stream socket and waits for one reply line to each. send()
 * connects on first use and keeps the connection for later calls; after a failure it closes the
 * socket, so the next call connects again. Bytes read past a reply stay in buffered_ for the
 * following call.
 */
#include "control_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace corvane::simdev {

ControlClient::~ControlClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool ControlClient::connect(std::chrono::milliseconds wait, std::string& error) {
  if (fd_ >= 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Each attempt uses a new socket, since one whose connect failed cannot be relied on for
    // another try. The deadline is checked after the attempt, so even a zero wait tries once.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    error = "cannot reach the device program at " + path_ + ": " + std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // The device program may still be starting.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ControlClient::send(const std::string& line, std::chrono::milliseconds connect_wait) {
  std::string error;
  if (!connect(connect_wait, error)) return "error " + error;
  const std::string request = line + "\n";
  if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    ::close(fd_);
    fd_ = -1;
    return "error the device program went away";
  }
  size_t newline;
  while ((newline = buffered_.find('\n')) == std::string::npos) {
    char buffer[512];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(fd_);
      fd_ = -1;
      // Half a reply from the lost connection must not become the start of the next one's.
      buffered_.clear();
      return "error the device program went away";
    }
    buffered_.append(buffer, static_cast<size_t>(n));
  }
  std::string reply = buffered_.substr(0, newline);
  buffered_.erase(0, newline + 1);
  return reply;
}

}  // namespace corvane::simdev
