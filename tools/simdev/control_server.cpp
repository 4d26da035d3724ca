/*
 * Accepts clients on a UNIX stream socket and answers their command lines through a handler. The
 * caller's poll loop drives it: after listen(), add_poll_fds() adds the descriptors and service()
 * takes each one that is ready. Input collects per client until a line is complete, and the
 * handler runs inside service(), so other clients wait meanwhile.
 */
#include "control_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane::simdev {

ControlServer::~ControlServer() {
  for (const Client& c : clients_) ::close(c.fd);
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlink(path_.c_str());
  }
}

bool ControlServer::listen(const std::string& path, std::string& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal length is refused too, because the terminating zero needs the last byte.
  if (path.size() >= sizeof address.sun_path) {
    error = "socket path too long: " + path;
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ::unlink(path.c_str());
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 8) != 0) {
    error = "control socket " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void ControlServer::add_poll_fds(std::vector<pollfd>& fds) const {
  if (listen_fd_ >= 0) fds.push_back(pollfd{listen_fd_, POLLIN, 0});
  for (const Client& c : clients_) fds.push_back(pollfd{c.fd, POLLIN, 0});
}

bool ControlServer::service(const pollfd& fd, const Handler& handle) {
  if (fd.fd == listen_fd_) {
    const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) clients_.push_back(Client{client, {}});
    return true;
  }
  for (size_t i = 0; i < clients_.size(); ++i) {
    if (clients_[i].fd != fd.fd) continue;
    char buffer[1024];
    const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(fd.fd);
      clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
      // Returns at once, since the erase has shifted the later clients and index i no longer means
      // this one.
      return true;
    }
    clients_[i].pending.append(buffer, static_cast<size_t>(n));
    size_t newline;
    // One read can hold several lines or part of one: after "a\nb\nc", a and b are answered and c
    // stays pending until its newline arrives.
    while ((newline = clients_[i].pending.find('\n')) != std::string::npos) {
      const std::string line = clients_[i].pending.substr(0, newline);
      clients_[i].pending.erase(0, newline + 1);
      // The handler may serve the ports for a while; the client waits.
      const std::string reply = handle(line) + "\n";
      if (::send(fd.fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) break;
    }
    return true;
  }
  return false;
}

}  // namespace corvane::simdev
