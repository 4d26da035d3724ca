// Prints each benchmark's time as a ratio against a baseline measured in the
// same run, so results compare across machines.
//
// One pass of each side is at the mercy of whatever else the machine does in
// that second, so both sides run as repetitions in random interleaved order,
// and the ratio is the median of the per-repetition ratios, printed with the
// spread (lowest and highest) of those ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace corvane::bench {

struct RatioTarget {
  std::string measured;
  std::string baseline;
  double target = 0;  // the ratio we aim to stay under; 0 when we only report it
};

struct RatioSummary {
  double median = 0;
  double low = 0;
  double high = 0;
  size_t samples = 0;
};

// Pairs the n-th repetition of each side; empty or zero baselines give no sample.
inline RatioSummary summarise_ratios(const std::vector<double>& measured, const std::vector<double>& baseline) {
  std::vector<double> ratios;
  for (size_t i = 0; i < std::min(measured.size(), baseline.size()); ++i)
    if (baseline[i] > 0) ratios.push_back(measured[i] / baseline[i]);
  RatioSummary summary;
  summary.samples = ratios.size();
  if (ratios.empty()) return summary;
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  summary.median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  summary.low = ratios.front();
  summary.high = ratios.back();
  return summary;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // In seconds, whatever unit each benchmark reports in; aggregates
    // (mean, median, stddev) are what the console shows.
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.run_name.str()].push_back(run.GetAdjustedRealTime() /
                                             benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  void print_ratios(const std::vector<RatioTarget>& targets) const {
    for (const RatioTarget& t : targets) {
      const auto m = times_.find(t.measured);
      const auto b = times_.find(t.baseline);
      if (m == times_.end() || b == times_.end()) continue;
      const RatioSummary s = summarise_ratios(m->second, b->second);
      if (s.samples == 0) continue;
      std::printf("ratio %s / %s = %.3f (median of %zu, spread %.3f..%.3f)", t.measured.c_str(), t.baseline.c_str(),
                  s.median, s.samples, s.low, s.high);
      if (t.target > 0) std::printf(" target at most %.2f%s", t.target, s.median <= t.target ? "" : "  ABOVE TARGET");
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

// Repetitions and interleaving unless the caller's flags choose otherwise.
inline std::vector<char*> with_default_flags(int argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=9";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char min_time[] = "--benchmark_min_time=0.05";
  std::vector<char*> args(argv, argv + argc);
  const auto given = [&](const char* flag) {
    return std::any_of(args.begin() + 1, args.end(), [&](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
  };
  if (!given("--benchmark_repetitions")) args.push_back(repetitions);
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleaving);
  if (!given("--benchmark_min_time")) args.push_back(min_time);
  return args;
}

inline int run_with_ratios(int argc, char** argv, const std::vector<RatioTarget>& targets) {
  std::vector<char*> args = with_default_flags(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios(targets);
  benchmark::Shutdown();
  return 0;
}

}  // namespace corvane::bench
