// Building the combination table.
//
//   bench_comb_build                      all benchmarks, then the ratios
//   bench_comb_build --benchmark_filter=Full   the whole table only
//
// BuildFull/<threads>/<kernel> builds the whole table with the screen kernel
// this processor runs best (targets: 0.3 s on 16 cores, 2 s on two threads)
// and with the AVX2 kernel the build used before (the yardstick of the same
// run); threads 0 is one per core. The Prefix pair runs the fast builder on
// one thread and the straightforward build on the same first 4,000,000
// seeds. With other work on the machine the wall times vary; the CPU time
// per seed says what the build itself costs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <string>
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

// Wall seconds of the whole table, by threads (0, 2) and kernel.
double fullSeconds[2][4] = {};

void BuildFull(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const auto kernel = static_cast<korvath::ScreenKernel>(state.range(1));
    if (!korvath::KernelRuns(kernel)) {
        state.SkipWithError("the kernel does not run on this processor");
        return;
    }
    const double cpuBefore = ProcessCpuSeconds();
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(korvath::BuildCombTableData({}, korvath::kCombSeedCount, threads,
                                                             korvath::kCombMaxValues, kernel));
        best = std::min(best, Seconds(start));
    }
    fullSeconds[threads ? 1 : 0][state.range(1)] = best;
    // CPU time of all workers per seed: with other work on the machine the
    // wall time says little, this says what the build itself costs.
    state.counters["cpu_ns/seed"] = (ProcessCpuSeconds() - cpuBefore) * 1e9 /
                                    (static_cast<double>(korvath::kCombSeedCount) * state.iterations());
    state.SetLabel(std::string(korvath::KernelName(kernel)) + ", " +
                   (threads ? std::to_string(threads) + " threads"
                            : std::to_string(std::thread::hardware_concurrency()) + " threads (one per core)"));
}
void FullArguments(benchmark::internal::Benchmark* b) {
    const auto best = static_cast<int64_t>(korvath::BestKernel());
    const auto before = static_cast<int64_t>(korvath::ScreenKernel::Avx2Lookups);
    for (int64_t threads : {0, 2}) {
        b->Args({threads, best});
        if (best != before) b->Args({threads, before});
    }
}
BENCHMARK(BuildFull)->Apply(FullArguments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
    const int best = static_cast<int>(korvath::BestKernel()), before = static_cast<int>(korvath::ScreenKernel::Avx2Lookups);
    for (int t = 0; t < 2; ++t) {
        const double now = fullSeconds[t][best], then = fullSeconds[t][before];
        if (now > 0 && then > 0 && best != before)
            std::printf("whole table, %s: %s %.3f s (best of 3), AVX2 kernel as before %.3f s, ratio %.2f\n",
                        t ? "2 threads" : "one thread per core", korvath::KernelName(korvath::BestKernel()), now,
                        then, then / now);
    }
    if (fastSeconds > 0 && referenceSeconds > 0)
        std::printf("first %u seeds, one thread: fast %.3f s, straightforward %.3f s, ratio %.1f\n", kPrefix,
                    fastSeconds, referenceSeconds, referenceSeconds / fastSeconds);
    return 0;
}
