// Games per second of the simulator: one machine on one core, and the
// scaling from 1 core to every core (games/s/core, and the share of the
// one-core speed each core keeps). Run from the build folder: it loads
// comb.tab there, or builds and writes it.
#include <benchmark/benchmark.h>

#include <thread>

#include "math/ReelsMath.h"
#include "tools/sim/Simulation.h"

using namespace korvath;
using namespace korvath::sim;

namespace {

std::shared_ptr<const CombTableData> Table() {
    static const std::shared_ptr<const CombTableData> table = [] {
        Machine m;
        InitReelsMath(m, "comb.tab");
        return m.CombTable;
    }();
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

double oneCoreRate = 0;  // games/s of the 1-thread run of BM_GamesCores

void BM_GamesCores(benchmark::State& state) {
    const auto table = Table();
    const int threads = static_cast<int>(state.range(0));
    SimOptions o;
    o.Threads = threads;
    o.Lanes = threads;
    o.Games = 200000ull * threads;  // about a second: the run's start and end stay small
    uint64_t games = 0;
    double seconds = 0;
    for (auto _ : state) {
        const ParSheet s = Simulate(o, table);
        games += s.PaidGames;
        seconds += s.Seconds;
    }
    const double rate = seconds > 0 ? double(games) / seconds : 0;
    if (threads == 1) oneCoreRate = rate;
    state.counters["games/s"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
    state.counters["games/s/core"] =
        benchmark::Counter(double(games) / threads, benchmark::Counter::kIsRate);
    if (oneCoreRate > 0) state.counters["scaling"] = rate / (threads * oneCoreRate);
}

void CoreCounts(benchmark::internal::Benchmark* b) {
    const int all = static_cast<int>(std::thread::hardware_concurrency());
    for (int t = 1; t < all; t *= 2) b->Arg(t);
    b->Arg(all);
}
BENCHMARK(BM_GamesCores)->Apply(CoreCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
