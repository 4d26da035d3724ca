// The device program's control socket: a UNIX stream socket on which each
// client sends command lines and gets one reply line for each.
#pragma once

#include <poll.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::simdev {

class ControlServer {
 public:
  using Handler = std::function<std::string(std::string_view line)>;

  ControlServer() = default;
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Replaces a stale socket file at `path`; false with `error` set on failure.
  bool listen(const std::string& path, std::string& error);
  void add_poll_fds(std::vector<pollfd>& fds) const;
  // Handles the descriptor if it is one of ours: accepts clients, reads their
  // lines and writes each line's reply. False for a descriptor not ours.
  bool service(const pollfd& fd, const Handler& handle);

 private:
  struct Client {
    int fd = -1;
    std::string pending;
  };
  int listen_fd_ = -1;
  std::string path_;
  std::vector<Client> clients_;
};

}  // namespace corvane::simdev
