// Games per second of the simulator: one machine on one core, and every core.
#include <benchmark/benchmark.h>

#include <thread>

#include "math/CombTable.h"
#include "tools/sim/Simulation.h"

using namespace korvath;
using namespace korvath::sim;

namespace {

std::shared_ptr<const CombTableData> Table() {
    static const std::shared_ptr<const CombTableData> table = BuildCombTableData();
    return table;
}

void BM_GamesOneCore(benchmark::State& state) {
    const auto table = Table();
    SimOptions o;
    uint64_t games = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        const ParSheet s = PlayLane(20000, seed++, o, table);
        games += s.PaidGames;
        benchmark::DoNotOptimize(s.Returned);
    }
    state.counters["games/s"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GamesOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GamesAllCores(benchmark::State& state) {
    const auto table = Table();
    const int threads = static_cast<int>(state.range(0));
    SimOptions o;
    o.Threads = threads;
    o.Lanes = threads;
    o.Games = 20000ull * threads;
    uint64_t games = 0;
    for (auto _ : state) {
        const ParSheet s = Simulate(o, table);
        games += s.PaidGames;
    }
    state.counters["games/s"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
    state.counters["games/s/core"] =
        benchmark::Counter(double(games) / threads, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GamesAllCores)
    ->Arg(1)
    ->Arg(2)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
