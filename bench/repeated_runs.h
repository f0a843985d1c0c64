#pragma once
// For benchmarks whose one run takes seconds on a shared machine: each run
// is repeated, the report shows the aggregates of the repetitions with their
// minimum (read the minimum and the median: the mean hides a run slowed by a
// neighbour), and every run records the machine's load average beside its
// figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ecr_bench {

inline constexpr int Repetitions = 3;

inline double minimumOf(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The one-minute load average when the run ends.
inline void recordLoad(benchmark::State& state)
{
    double load[1] = {0.0};
    if (::getloadavg(load, 1) == 1)
        state.counters["load_1min"] = load[0];
}

// For Apply(): repeats one run and reports the aggregates of the repetitions.
inline void repeatRuns(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Iterations(1)
        ->Repetitions(Repetitions)
        ->ComputeStatistics("min", minimumOf)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

} // namespace ecr_bench
