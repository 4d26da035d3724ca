// Prints each benchmark's time as a ratio against a baseline measured in the
// same run, so results compare across machines.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvane::bench {

struct RatioTarget {
  std::string measured;
  std::string baseline;
  double target = 0;  // the ratio we aim to stay under; 0 when we only report it
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // In seconds, whatever unit each benchmark reports in.
    for (const Run& run : runs)
      times_[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios(const std::vector<RatioTarget>& targets) const {
    for (const RatioTarget& t : targets) {
      const auto m = times_.find(t.measured);
      const auto b = times_.find(t.baseline);
      if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
      const double ratio = m->second / b->second;
      if (t.target > 0) {
        std::printf("ratio %s / %s = %.3f (target at most %.2f)%s\n", t.measured.c_str(), t.baseline.c_str(), ratio,
                    t.target, ratio <= t.target ? "" : "  ABOVE TARGET");
      } else {
        std::printf("ratio %s / %s = %.1f\n", t.measured.c_str(), t.baseline.c_str(), ratio);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

inline int run_with_ratios(int argc, char** argv, const std::vector<RatioTarget>& targets) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios(targets);
  benchmark::Shutdown();
  return 0;
}

}  // namespace corvane::bench
