// The lighting engine's cost: one step of every keyboard mode over a full
// keyboard buffer, and one frame output (the LED frame built from the
// buffer), each against copying the buffer once. Every step should stay
// under 2 us.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "lighting/effect_engine.h"
#include "lighting/frame_output.h"

namespace corvane {
namespace {

using lighting::KeyColour;

constexpr double kStepTargetNs = 2000;

void BM_CopyBuffer(benchmark::State& state) {
  std::vector<KeyColour> from(lighting::kKeySlots, KeyColour{1, 2, 3, 4}), to(lighting::kKeySlots);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(KeyColour));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyBuffer);

void BM_Step(benchmark::State& state) {
  lighting::EffectEngine engine(lighting::LightKind::keyboard, lighting::kKeySlots);
  LightInfoRecord r;
  r.mode = static_cast<uint8_t>(state.range(0));
  r.brightness = 5;
  r.multicolor = 1;
  r.direction = 1;
  engine.apply(r);
  int64_t now = 0;
  int n = 0;
  for (auto _ : state) {
    // Key reactions keep the reactive modes busy.
    if (++n % 16 == 0) engine.key_event(48 + n % 5, n % 32 == 0 ? 2 : 1);
    engine.step(now += 16);
    benchmark::DoNotOptimize(engine.buffer().data());
  }
}
BENCHMARK(BM_Step)->DenseRange(1, 30)->ArgName("mode");

void BM_FrameOutput(benchmark::State& state) {
  std::vector<KeyColour> keys(lighting::kKeySlots, KeyColour{200, 100, 50, 201});
  std::vector<uint8_t> map(lighting::kKeySlots);
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i);
  for (auto _ : state) benchmark::DoNotOptimize(lighting::build_led_frame(keys, map, lighting::kKeySlots));
}
BENCHMARK(BM_FrameOutput);

// Notes each run's time per iteration in ns, beside the ratios.
class StepReporter : public bench::RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      // CPU time: on a shared machine the wall clock also counts other work.
      ns_[run.benchmark_name()] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    RatioReporter::ReportRuns(runs);
  }
  void print_steps() const {
    double worst = 0;
    std::string worst_name;
    for (const auto& [name, ns] : ns_) {
      if (name.rfind("BM_Step", 0) != 0) continue;
      if (ns > worst) {
        worst = ns;
        worst_name = name;
      }
    }
    std::printf("slowest step: %s %.0f ns of CPU (target under %.0f ns)%s\n", worst_name.c_str(), worst, kStepTargetNs,
                worst <= kStepTargetNs ? "" : "  ABOVE TARGET");
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  using namespace corvane;
  benchmark::Initialize(&argc, argv);
  StepReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<bench::RatioTarget> targets;
  for (int mode = 1; mode <= 30; ++mode)
    targets.push_back({"BM_Step/mode:" + std::to_string(mode), "BM_CopyBuffer", 0});
  targets.push_back({"BM_FrameOutput", "BM_CopyBuffer", 0});
  reporter.print_ratios(targets);
  reporter.print_steps();
  benchmark::Shutdown();
  return 0;
}
