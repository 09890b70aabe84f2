// Building the combination table.
//
//   bench_comb_build                      all benchmarks, then the speed ratio
//   bench_comb_build --benchmark_filter=Full/0   the whole table on every core
//
// BuildFull/0 builds the whole table on one thread per core (target: 1.5 s
// on 15 cores), BuildFull/2 on two threads (target: 12 s). The Prefix pair
// runs the fast builder on one thread and the straightforward build on the
// same first 4,000,000 seeds; the ratio printed at the end must be 50 or more.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "math/CombTable.h"

namespace {

constexpr uint32_t kPrefix = 4000000;
double fastSeconds = 0;
double referenceSeconds = 0;

// CPU seconds used by the whole process so far (all threads).
double ProcessCpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BuildFull(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(korvath::BuildCombTableData({}, korvath::kCombSeedCount, threads));
    // CPU time of all workers per seed: with other work on the machine the
    // wall time says little, this says what the build itself costs.
    state.counters["cpu_ns/seed"] = (ProcessCpuSeconds() - cpuBefore) * 1e9 /
                                    (static_cast<double>(korvath::kCombSeedCount) * state.iterations());
    state.SetLabel(threads ? std::to_string(threads) + " threads"
                           : std::to_string(std::thread::hardware_concurrency()) + " threads (one per core)");
    state.counters["seeds/s"] = benchmark::Counter(static_cast<double>(korvath::kCombSeedCount) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BuildFull)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void PrefixFastOneThread(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(korvath::BuildCombTableData({}, kPrefix, 1));
        fastSeconds = Seconds(start);
    }
}
BENCHMARK(PrefixFastOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void PrefixStraightforward(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(korvath::BuildCombTableReference(kPrefix));
        referenceSeconds = Seconds(start);
    }
}
BENCHMARK(PrefixStraightforward)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (fastSeconds > 0 && referenceSeconds > 0)
        std::printf("first %u seeds, one thread: fast %.3f s, straightforward %.3f s, ratio %.1f\n", kPrefix,
                    fastSeconds, referenceSeconds, referenceSeconds / fastSeconds);
    return 0;
}
