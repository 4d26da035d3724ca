// What the link adds on a real kernel: one exchange through DeviceLink and
// the hidraw backend against a bare write + read of the same frame on the
// same node. The guest's CPU is emulated: the ratio is reported, not judged.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "control_client.h"
#include "device/command_packet.h"
#include "device/device_link.h"
#include "device/linux/hidraw_backend.h"

namespace corvane {
namespace {

struct Rig {
  bool ready = false;
  std::string node;
  int fd = -1;
  HidrawBackend backend;
  DeviceLink link;
  Frame frame{};
  Frame reply{};
};

Rig& rig() {
  static Rig r;
  return r;
}

bool bare_exchange(Rig& r) {
  if (::write(r.fd, r.frame.data(), r.frame.size()) != 64) return false;
  // The node carries every report of the interface; the reply is the one with ID 4.
  ssize_t n;
  do n = ::read(r.fd, r.reply.data(), r.reply.size());
  while (n > 0 && r.reply[0] != kCommandReportId);
  return n == 64;
}

bool set_up(Rig& r) {
  simdev::ControlClient control;
  const std::string reply = control.send("plug keyboard cable");
  if (!reply.starts_with("ok /dev/hidraw")) {
    std::fprintf(stderr, "guest bench: %s\n", reply.c_str());
    return false;
  }
  r.node = reply.substr(3);
  std::vector<HidDeviceInfo> all;
  r.backend.enumerate(all);
  std::string command_path;
  for (const HidDeviceInfo& info : all)
    if (hid_path_locator(info.path) == r.node && info.collection == 4) command_path = info.path;
  r.link.set_backend(&r.backend);
  if (r.link.wired().open(command_path, true, true, true, false) != 1) return false;
  r.link.set_connected(true);
  r.link.set_mode(1);
  r.fd = ::open(r.node.c_str(), O_RDWR | O_CLOEXEC);
  CommandPacket status(0x1A);  // read 6 status bytes: answered without side effects
  status.set_length(6);
  r.frame = status.finish();
  r.ready = r.fd >= 0;
  // An emulated CPU translates code on its first run: both paths run a while
  // before anything is measured, so neither pays for that alone.
  for (int i = 0; i < 200 && r.ready; ++i) r.ready = bare_exchange(r) && r.link.exchange(r.frame, r.reply, nullptr) == 1;
  return r.ready;
}

void bare_round_trip(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state)
    if (!bare_exchange(r)) state.SkipWithError("the bare exchange failed");
}
BENCHMARK(bare_round_trip);

void link_exchange(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) benchmark::DoNotOptimize(r.link.exchange(r.frame, r.reply, nullptr));
}
BENCHMARK(link_exchange);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  if (!corvane::set_up(corvane::rig())) return 1;
  const int result = corvane::bench::run_with_ratios(argc, argv, {{"link_exchange", "bare_round_trip", 1.5}});
  ::close(corvane::rig().fd);
  corvane::simdev::ControlClient().send("unplug keyboard cable");
  return result;
}
