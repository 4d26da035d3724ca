// The client side of the device program's control socket, for the guest's
// test programs and for `corvane-simdev send`.
#pragma once

#include <chrono>
#include <string>

namespace corvane::simdev {

inline constexpr const char* kDefaultSocket = "/run/corvane-simdev.sock";

class ControlClient {
 public:
  explicit ControlClient(std::string socket_path = kDefaultSocket) : path_(std::move(socket_path)) {}
  ~ControlClient();
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  // Sends one command line and returns the reply line; "error ..." when the
  // device program cannot be reached (it is waited for up to `connect_wait`
  // after its start).
  std::string send(const std::string& line, std::chrono::milliseconds connect_wait = std::chrono::seconds(5));

 private:
  bool connect(std::chrono::milliseconds wait, std::string& error);

  std::string path_;
  int fd_ = -1;
  std::string buffered_;
};

}  // namespace corvane::simdev
