// Runs every case at a tenth of its size and at its full size, then judges that ten times the work costs at most 15
// times the processor time, phase by phase, and that a case with a baseline costs at most twice as much as it at the
// full size. `--smoke` runs each case once at a hundredth of its size and judges nothing. Other arguments go to the
// benchmark library (`--benchmark_filter=fill`).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "benchmarks/model_cycle.h"

namespace {

/// The most that ten times the work may cost, as a multiple.
constexpr double kGrowthLimit = 15;
/// The most that a case may cost beside its baseline, as a multiple.
constexpr double kBaselineLimit = 2;
/// A phase that takes less at the full size is too short to compare; the whole cycle is always compared.
constexpr double kShortestJudgedSeconds = 0.005;

struct Timing {
  std::map<std::string, double> phases;
  double Total() const {
    double total = 0;
    for (const auto& [phase, seconds] : phases) total += seconds;
    return total;
  }
};

/// Prints as the console does and keeps each run's phases, by case name and size.
class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      Timing& timing = timings_[run.run_name.function_name];
      for (const char* phase : bench::kPhases) {
        if (const auto found = run.counters.find(phase); found != run.counters.end()) {
          timing.phases[phase] = found->second.value;
        }
      }
    }
  }

  const Timing* Find(const std::string& name) const {
    const auto found = timings_.find(name);
    return found == timings_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, Timing> timings_;
};

std::string NameOf(const bench::Case& c, uint32_t size) { return std::string(c.name) + "/" + std::to_string(size); }

uint32_t SmallSize(const bench::Case& c) { return std::max<uint32_t>(c.size / 10, 1); }

/// Prints how `later` compares with `earlier`, in all and for each phase that takes long enough; false, and the line
/// marked, when a ratio passes the limit.
bool JudgeRatio(const std::string& name, const Timing& earlier, const Timing& later, double limit, const char* mark) {
  const double ratio = later.Total() / std::max(earlier.Total(), 1e-9);
  bool within = ratio <= limit;
  std::string phases;
  for (const auto& [phase, seconds] : later.phases) {
    if (seconds < kShortestJudgedSeconds) continue;
    const auto before = earlier.phases.find(phase);
    const double phase_ratio = seconds / std::max(before == earlier.phases.end() ? 0 : before->second, 1e-9);
    within = within && phase_ratio <= limit;
    char text[64];
    std::snprintf(text, sizeof text, " %s %.1f", phase.c_str(), phase_ratio);
    phases += text;
  }
  std::printf("%-34s %10.2f %10.2f %7.1f %s%s\n", name.c_str(), 1e3 * earlier.Total(), 1e3 * later.Total(), ratio,
              phases.c_str(), within ? "" : mark);
  return within;
}

/// A rule that holds each case at its full size against another run, and the table that shows it.
struct Rule {
  const char* title;
  const char* earlier_column;
  const char* later_column;
  const char* ratio_column;
  const char* phases_column;
  double limit;
  const char* mark;
  /// The name of the run that the case is held against; empty when there is none.
  std::string (*earlier_run)(const bench::Case& c);
};

/// The growth of each case that ran at both sizes.
const Rule kGrowth{"case (tenth -> full size)",
                   "tenth ms",
                   "full ms",
                   "growth",
                   "phases over 5 ms at full size",
                   kGrowthLimit,
                   "  <- grows too fast",
                   [](const bench::Case& c) { return NameOf(c, SmallSize(c)); }};

/// Each case beside its baseline, both at full size.
const Rule kBaseline{"case (beside its baseline)",
                     "base ms",
                     "case ms",
                     "ratio",
                     "phases over 5 ms",
                     kBaselineLimit,
                     "  <- costs too much",
                     [](const bench::Case& c) {
                       return c.baseline ? std::string(c.baseline) + "/" + std::to_string(c.size) : std::string();
                     }};

/// Prints the rule's table; false when a case passes its limit.
bool Judge(const Rule& rule, const std::vector<bench::Case>& cases, const GrowthReporter& reporter) {
  bool within = true;
  std::printf("\n%-34s %10s %10s %7s  %s\n", rule.title, rule.earlier_column, rule.later_column, rule.ratio_column,
              rule.phases_column);
  for (const bench::Case& c : cases) {
    const std::string earlier_name = rule.earlier_run(c);
    if (earlier_name.empty()) continue;
    const Timing* earlier = reporter.Find(earlier_name);
    const Timing* full = reporter.Find(NameOf(c, c.size));
    if (earlier && full) within = JudgeRatio(NameOf(c, c.size), *earlier, *full, rule.limit, rule.mark) && within;
  }
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  const auto smoke_flag =
      std::find_if(argv + 1, argv + argc, [](const char* arg) { return !std::strcmp(arg, "--smoke"); });
  const bool smoke = smoke_flag != argv + argc;
  if (smoke) std::rotate(smoke_flag, smoke_flag + 1, argv + argc--);

  std::vector<bench::Case> cases;
  for (auto family : {bench::GeometryCases, bench::ComponentCases, bench::OpeningCases, bench::ResourceCases,
                      bench::ErasureCases, bench::ValueCases, bench::LooseElementCases}) {
    for (const bench::Case& c : family()) cases.push_back(c);
  }
  BXInitialize();
  for (const bench::Case& c : cases) {
    std::vector<uint32_t> sizes{SmallSize(c), c.size};
    if (smoke) sizes = {std::max<uint32_t>(c.size / 100, 2)};
    for (uint32_t size : sizes) {
      auto* b = benchmark::RegisterBenchmark(
          NameOf(c, size).c_str(), [c, size](benchmark::State& state) { bench::RunModelCycle(state, c, size); });
      b->UseManualTime()->Unit(benchmark::kMillisecond);
      if (smoke) b->Iterations(1);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (smoke) return 0;
  const bool grows_within = Judge(kGrowth, cases, reporter);
  const bool within_baselines = Judge(kBaseline, cases, reporter);
  return grows_within && within_baselines ? 0 : 1;
}
