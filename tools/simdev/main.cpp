// corvane-simdev: the simulated keyboard, mouse and mouse pad as real HID
// devices of the running kernel, through /dev/uhid or, with --usb, as USB
// gadgets on dummy_hcd. Driven through a control socket:
//
//   corvane-simdev serve [--socket PATH] [--usb] [--plug DEVICE:LINK]...
//   corvane-simdev send [--socket PATH] COMMAND WORDS...
//
// `send` prints the reply and exits 0 when it starts with "ok". The commands
// are listed in sim_rack.h; "quit" ends the server, unplugging everything.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control_client.h"
#include "control_server.h"
#include "sim_rack.h"

namespace {

using namespace corvane::simdev;

volatile sig_atomic_t g_stop = 0;

void on_stop_signal(int) { g_stop = 1; }

int usage() {
  std::fprintf(stderr,
               "usage: corvane-simdev serve [--socket PATH] [--usb] [--plug DEVICE:LINK]...\n"
               "       corvane-simdev send [--socket PATH] COMMAND WORDS...\n");
  return 2;
}

int serve(const std::string& socket_path, Transport transport, const std::vector<std::string>& plugs) {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;  // no SA_RESTART: poll returns EINTR
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  SimRack rack(transport);
  ControlServer server;
  std::string error;
  if (!server.listen(socket_path, error)) {
    std::fprintf(stderr, "corvane-simdev: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& plug : plugs) {
    const auto colon = plug.find(':');
    const std::string reply =
        rack.run("plug " + plug.substr(0, colon) + " " + (colon == std::string::npos ? "" : plug.substr(colon + 1)));
    std::printf("plug %s: %s\n", plug.c_str(), reply.c_str());
  }
  std::printf("corvane-simdev: serving on %s\n", socket_path.c_str());
  std::fflush(stdout);

  bool quit = false;
  const auto handle = [&](std::string_view line) -> std::string {
    if (line == "quit") {
      quit = true;
      return "ok";
    }
    return rack.run(line);
  };
  while (!quit && !g_stop) {
    std::vector<pollfd> fds;
    server.add_poll_fds(fds);
    const size_t server_fds = fds.size();
    rack.add_poll_fds(fds);
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("corvane-simdev: poll");
      return 1;
    }
    // Device traffic first: a command may unplug a port whose descriptor is in the list.
    for (size_t i = server_fds; i < fds.size(); ++i)
      if (fds[i].revents) rack.service(fds[i]);
    for (size_t i = 0; i < server_fds && !quit; ++i)
      if (fds[i].revents) server.service(fds[i], handle);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  std::string socket_path = kDefaultSocket;
  Transport transport = Transport::uhid;
  std::vector<std::string> plugs;
  std::string command;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--socket" && i + 1 < argc) {
      socket_path = argv[++i];
    } else if (mode == "serve" && arg == "--usb") {
      transport = Transport::usb_gadget;
    } else if (mode == "serve" && arg == "--plug" && i + 1 < argc) {
      plugs.emplace_back(argv[++i]);
    } else if (mode == "send") {
      command += (command.empty() ? "" : " ") + arg;
    } else {
      return usage();
    }
  }
  if (mode == "serve") return serve(socket_path, transport, plugs);
  if (mode != "send" || command.empty()) return usage();
  ControlClient client(socket_path);
  const std::string reply = client.send(command);
  std::printf("%s\n", reply.c_str());
  return reply.starts_with("ok") ? 0 : 1;
}
