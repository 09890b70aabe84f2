// Building the combination table.
//
//   bench_comb_build                      all benchmarks, then the figures
//   bench_comb_build --benchmark_filter=Full   the whole table only
//
// BuildFull/<threads>/<kernel> builds the whole table with each vector
// kernel this processor runs (targets: 0.3 s on 16 cores, 2 s on two
// threads) and with the AVX2 kernel with scalar look-ups that the build
// used before, the yardstick of the same run; threads 0 is one per core.
// The Prefix pair runs the fast builder on one thread and the
// straightforward build on the same first 4,000,000 seeds. With other work
// on the machine the wall times vary: each build runs five times, the end
// prints the best and the median beside the yardstick's and the load, and
// the CPU time per seed says what the build itself costs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Sha256.h"
#include "core/WorkerPool.h"
#include "math/CombTable.h"

namespace {

using korvath::ScreenKernel;

constexpr uint32_t kPrefix = 4000000;
constexpr int kFullRuns = 5;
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

double OneMinuteLoad() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The vector kernels measured, the yardstick last.
constexpr ScreenKernel kMeasured[] = {ScreenKernel::Avx512, ScreenKernel::Avx512Gathers, ScreenKernel::Avx2,
                                      ScreenKernel::Avx2Lookups};
constexpr ScreenKernel kYardstick = ScreenKernel::Avx2Lookups;

// The wall seconds of each build of the whole table, by threads (0, 2) and
// kernel, and the load when the builds began.
struct FullRuns {
    std::vector<double> Seconds;
    double Load = 0;
    std::string Sha256;  // of the table the last build made, as of comb.tab
};
constexpr int kKernels = static_cast<int>(ScreenKernel::Avx512Gathers) + 1;  // the last kernel
FullRuns fullRuns[2][kKernels];

void BuildFull(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const auto kernel = static_cast<ScreenKernel>(state.range(1));
    if (!korvath::KernelRuns(kernel)) {
        state.SkipWithError("the kernel does not run on this processor");
        return;
    }
    FullRuns& runs = fullRuns[threads ? 1 : 0][state.range(1)];
    runs.Load = OneMinuteLoad();
    const double cpuBefore = ProcessCpuSeconds();
    std::shared_ptr<korvath::CombTableData> table;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        table = korvath::BuildCombTableData({}, korvath::kCombSeedCount, threads, korvath::kCombMaxValues, kernel);
        benchmark::DoNotOptimize(table);
        runs.Seconds.push_back(Seconds(start));
    }
    if (table) runs.Sha256 = korvath::ToHex(korvath::Sha256::Of(table.get(), sizeof *table));
    // CPU time of all workers per seed: with other work on the machine the
    // wall time says little, this says what the build itself costs.
    state.counters["cpu_ns/seed"] = (ProcessCpuSeconds() - cpuBefore) * 1e9 /
                                    (static_cast<double>(korvath::kCombSeedCount) * state.iterations());
    state.SetLabel(std::string(korvath::KernelName(kernel)) + ", " +
                   (threads ? std::to_string(threads) + " threads"
                            : std::to_string(korvath::UsableCores()) + " threads (one per core)"));
}
void FullArguments(benchmark::internal::Benchmark* b) {
    for (int64_t threads : {0, 2})
        for (ScreenKernel kernel : kMeasured)
            if (korvath::KernelRuns(kernel)) b->Args({threads, static_cast<int64_t>(kernel)});
}
BENCHMARK(BuildFull)->Apply(FullArguments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFullRuns);

double Best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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
    const int yardstick = static_cast<int>(kYardstick);
    for (int t = 0; t < 2; ++t) {
        const FullRuns& then = fullRuns[t][yardstick];
        const std::string threads =
            t ? "2 threads" : std::to_string(korvath::UsableCores()) + " threads (one per core)";
        for (ScreenKernel kernel : kMeasured) {
            const FullRuns& now = fullRuns[t][static_cast<int>(kernel)];
            if (kernel == kYardstick || now.Seconds.empty() || then.Seconds.empty()) continue;
            std::printf("whole table, %s, %s kernel: best %.3f s, median %.3f s (load %.1f); %s kernel as before: "
                        "best %.3f s, median %.3f s (load %.1f); ratio of the best %.2f\n",
                        threads.c_str(), korvath::KernelName(kernel), Best(now.Seconds), Median(now.Seconds),
                        now.Load, korvath::KernelName(kYardstick), Best(then.Seconds), Median(then.Seconds),
                        then.Load, Best(then.Seconds) / Best(now.Seconds));
        }
        for (ScreenKernel kernel : kMeasured)
            if (!fullRuns[t][static_cast<int>(kernel)].Sha256.empty())
                std::printf("  sha256 of the table, %s, %s kernel: %s\n", threads.c_str(), korvath::KernelName(kernel),
                            fullRuns[t][static_cast<int>(kernel)].Sha256.c_str());
    }
    if (fastSeconds > 0 && referenceSeconds > 0)
        std::printf("first %u seeds, one thread: fast %.3f s, straightforward %.3f s, ratio %.1f\n", kPrefix,
                    fastSeconds, referenceSeconds, referenceSeconds / fastSeconds);
    return 0;
}
