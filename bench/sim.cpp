// Games per second of the simulator: one machine on one core, the default
// play against every tick played (--exact) in the same run, and the
// scaling from 1 core to every core (games/s/core of both ways and their
// ratio, and the share of the one-core speed each core keeps). Run from the build folder: it loads
// comb.tab there, or builds and writes it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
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

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The same games both ways, one after the other on this thread; the
// thread's own CPU time, best of the iterations, so that other work on the
// machine costs little. exact/s and fast/s are games per second per core.
void BM_FastAgainstExact(benchmark::State& state) {
    const auto table = Table();
    const bool never = state.range(0) == 0;
    SimOptions o;
    if (!never) {
        o.Player.Double = DoubleRule::Until;
        o.Player.DoubleLimit = 400;
    }
    double exact = 1e30, fast = 1e30;
    uint32_t seed = 1;
    constexpr uint64_t kGames = 100000;
    (void)PlayLane(1000, seed, o, table);  // the fast path's tables are built once
    for (auto _ : state) {
        for (const bool e : {true, false}) {
            o.Exact = e;
            const double start = ThreadSeconds();
            const ParSheet s = PlayLane(kGames, seed, o, table);
            const double spent = ThreadSeconds() - start;
            benchmark::DoNotOptimize(s.Returned);
            (e ? exact : fast) = std::min(e ? exact : fast, spent);
        }
        ++seed;
    }
    state.counters["exact/s"] = double(kGames) / exact;
    state.counters["fast/s"] = double(kGames) / fast;
    state.counters["ratio"] = exact / fast;
}
BENCHMARK(BM_FastAgainstExact)->ArgName("until400")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

double oneCoreRate = 0;  // games/s of the 1-thread run of BM_GamesCores

// Games per second on 1 .. all threads, one machine per thread, both ways
// in the same run: games/s and games/s/core of the default play, the same
// per core of --exact (exact/s/core) and the ratio of the two.
void BM_GamesCores(benchmark::State& state) {
    const auto table = Table();
    const int threads = static_cast<int>(state.range(0));
    SimOptions o;
    o.Threads = threads;
    o.Lanes = threads;
    uint64_t games = 0, exactGames = 0;
    double seconds = 0, exactSeconds = 0;
    for (auto _ : state) {
        o.Exact = false;
        o.Games = 800000ull * threads;  // about a second: the run's start and end stay small
        const ParSheet s = Simulate(o, table);
        games += s.PaidGames;
        seconds += s.Seconds;
        o.Exact = true;
        o.Games = 200000ull * threads;
        const ParSheet e = Simulate(o, table);
        exactGames += e.PaidGames;
        exactSeconds += e.Seconds;
    }
    const double rate = seconds > 0 ? double(games) / seconds : 0;
    const double exactRate = exactSeconds > 0 ? double(exactGames) / exactSeconds : 0;
    if (threads == 1) oneCoreRate = rate;
    state.counters["games/s"] = rate;
    state.counters["games/s/core"] = rate / threads;
    state.counters["exact/s/core"] = exactRate / threads;
    state.counters["ratio"] = exactRate > 0 ? rate / exactRate : 0;
    if (oneCoreRate > 0) state.counters["scaling"] = rate / (threads * oneCoreRate);
}

void CoreCounts(benchmark::internal::Benchmark* b) {
    const int all = static_cast<int>(std::thread::hardware_concurrency());
    for (int t = 1; t < all; t *= 2) b->Arg(t);
    b->Arg(all);
}
BENCHMARK(BM_GamesCores)->Apply(CoreCounts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
