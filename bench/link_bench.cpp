// What the link and the command layer add on top of the bare transport: one
// exchange against a bare write + read of the same frame, and a 64 KiB screen
// write against as many bare round trips as it has chunks.
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "device/commands.h"
#include "device/device_link.h"
#include "sim/sim_backend.h"
#include "sim/sim_devices.h"

namespace corvane {
namespace {

constexpr size_t kScreenBytes = 65536;
constexpr size_t kScreenChunks = (kScreenBytes + kWiredChunkSize - 1) / kWiredChunkSize;

struct Bench {
  Bench() {
    sim.set_traffic_limit(64);
    const auto locator = sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
    path = sim.path(locator, kSimCommandCollection);
    bare = sim.open(path, HidOpenOptions{});
    link.set_backend(&sim);
    link.wired().open(path, true, true, true, false);
    link.set_connected(true);
    link.set_mode(1);
    link.set_pause([](std::chrono::milliseconds) {});  // the deliberate screen pause is not measured
    // A status read: a valid frame the device answers without side effects.
    frame = {0x04, 0x00, 0x00, 0x1A, 0x06};
    frame[1] = static_cast<uint8_t>(0x1A + 0x06);
  }
  void bare_round_trip() {
    bare->write(frame, link_timeouts::kWiredWrite);
    bare->read(reply, link_timeouts::kRead);
  }

  SimBackend sim;
  std::string path;
  std::unique_ptr<HidHandle> bare;
  DeviceLink link;
  Frame frame{};
  Frame reply{};
};

void bare_round_trip(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.bare_round_trip();
}
BENCHMARK(bare_round_trip);

void link_exchange(benchmark::State& state) {
  Bench b;
  for (auto _ : state) benchmark::DoNotOptimize(b.link.exchange(b.frame, b.reply, nullptr));
}
BENCHMARK(link_exchange);

void bare_screen_round_trips(benchmark::State& state) {
  Bench b;
  for (auto _ : state)
    for (size_t i = 0; i < kScreenChunks; ++i) b.bare_round_trip();
}
BENCHMARK(bare_screen_round_trips)->Unit(benchmark::kMillisecond);

void screen_write_64k(benchmark::State& state) {
  Bench b;
  const std::vector<uint8_t> picture(kScreenBytes, 0x5A);
  for (auto _ : state) benchmark::DoNotOptimize(write_screen_data(b.link, picture, {}));
}
BENCHMARK(screen_write_64k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::bench::run_with_ratios(argc, argv,
                                         {{"link_exchange", "bare_round_trip", 1.2},
                                          {"screen_write_64k", "bare_screen_round_trips", 1.2}});
}
