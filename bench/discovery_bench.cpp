// What discovery costs: one grab-thread pass with four devices attached,
// against the enumeration it cannot avoid; and the work from a plug to the
// device's first state read (the 100 ms poll and the 500 ms first-read timer
// are waits, run here in virtual time), against one bare round trip.
#include <cstdlib>

#include "bench/ratio_reporter.h"
#include "device/device_manager.h"
#include "kinds/device_factory.h"
#include "platform/manual_loop.h"
#include "sim/sim_backend.h"
#include "sim/sim_devices.h"

namespace corvane {
namespace {

struct Attached {
  explicit Attached(bool plug_all) {
    sim.set_traffic_limit(0);
    if (plug_all) {
      sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
      sim.plug(sim_mouse_spec(), SimLinkKind::receiver);
      sim.plug(sim_mouse_pad_spec(), SimLinkKind::cable);
      sim.plug(sim_mouse_spec(), SimLinkKind::cable);
    }
    manager.start(false);
  }
  std::unique_ptr<CTarnUSBDevice> create(size_t kind) {
    auto device = make_device(kind, &sim, loop, events);
    if (device) device->command_link().set_pause([](std::chrono::milliseconds) {});
    return device;
  }

  SimBackend sim;
  ManualLoop loop;
  DeviceEvents events;
  DeviceManager manager{sim, loop, [this](size_t kind) { return create(kind); }, events};
};

void bare_enumerate(benchmark::State& state) {
  Attached a(true);
  a.manager.discovery().run_pass();
  std::vector<HidDeviceInfo> list;
  for (auto _ : state) benchmark::DoNotOptimize(a.sim.enumerate(list));
}
BENCHMARK(bare_enumerate);

void grab_pass_four_devices(benchmark::State& state) {
  Attached a(true);
  a.manager.discovery().run_pass();  // claims everything; later passes only check
  for (auto _ : state) benchmark::DoNotOptimize(a.manager.discovery().run_pass());
}
BENCHMARK(grab_pass_four_devices);

void bare_round_trip(benchmark::State& state) {
  SimBackend sim;
  sim.set_traffic_limit(0);
  const auto locator = sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
  auto handle = sim.open(sim.path(locator, kSimCommandCollection), HidOpenOptions{});
  Frame frame{0x04, 0x20, 0x00, 0x1A, 0x06};
  Frame reply{};
  for (auto _ : state) {
    handle->write(frame, 1000);
    handle->read(reply, 5000);
  }
}
BENCHMARK(bare_round_trip);

void plug_to_first_read(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto a = std::make_unique<Attached>(false);
    a->manager.discovery().run_pass();
    a->sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
    state.ResumeTiming();
    a->manager.discovery().run_pass();
    a->loop.advance(std::chrono::milliseconds(500));
    state.PauseTiming();
    a.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(plug_to_first_read)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  // The device pages keep profiles: keep them out of the user's folder.
  char scratch[] = "/tmp/corvane-bench-XXXXXX";
  if (mkdtemp(scratch) != nullptr) setenv("CORVANE_DATA_HOME", scratch, 1);
  return corvane::bench::run_with_ratios(argc, argv,
                                         {{"grab_pass_four_devices", "bare_enumerate"},
                                          {"plug_to_first_read", "bare_round_trip"}});
}
