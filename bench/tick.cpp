// One tick of the frame loop with its full redraw into the off-screen
// surface (target: median at most 0.5 ms), and the trace line of a tick.
//
// Needs the generated assets: KORVATH_ASSETS, else <build>/assets (the
// folder above this program). The playing benchmark also needs the build's
// comb.tab (made by any run of korvath in the build folder).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchCabinet.h"
#include "machine/Form.h"
#include "platform/HeadlessPlatform.h"
#include "shell/Trace.h"

namespace korvath {
namespace {

using bench::BenchAssets;

struct Cabinet {
    HeadlessPlatform platform;
    Machine m;
    explicit Cabinet(std::shared_ptr<const CombTableData> table) : platform(BenchAssets()) {
        m.Form1 = &platform;
        m.CombTable = std::move(table);
        StartupOptions options;
        options.IniPath = "/nonexistent/game.ini";
        options.Seed = 1;
        FormCreate(m, options);
    }
};

// The reels screen at rest: the start win collected, then idle.
void BM_TickIdle(benchmark::State& state) {
    if (!BenchAssets()) return state.SkipWithError(bench::kNoAssets);
    Cabinet c(std::make_shared<const CombTableData>());
    for (int i = 0; i < 200; ++i) DXTimer1Timer(c.m);
    for (auto _ : state) {
        DXTimer1Timer(c.m);
        benchmark::DoNotOptimize(c.platform.surface().Pixels()[0]);
    }
}
BENCHMARK(BM_TickIdle)->Repetitions(5)->ReportAggregatesOnly(true);

// Games played on: a bill when the credit runs low, Start every 25 ticks
// (spin, stop, collect), through every screen the game reaches.
void BM_TickPlaying(benchmark::State& state) {
    if (!BenchAssets()) return state.SkipWithError(bench::kNoAssets);
    const std::shared_ptr<const CombTableData> table = bench::BenchCombTable();
    if (!table) return state.SkipWithError(bench::kNoCombTable);
    Cabinet c(table);
    int64_t tick = 0;
    for (auto _ : state) {
        ++tick;
        if (c.m.Credit < 1000 && tick % 50 == 0) FormKeyDown(c.m, 67, 0);
        else if (tick % 25 == 0) FormKeyDown(c.m, 13, 0);
        DXTimer1Timer(c.m);
        benchmark::DoNotOptimize(c.platform.surface().Pixels()[0]);
    }
}
BENCHMARK(BM_TickPlaying)->Repetitions(5)->ReportAggregatesOnly(true);

// Formatting one trace line with two sounds.
void BM_TraceLine(benchmark::State& state) {
    Machine m;
    m.RandSeed = 4000000000u;
    m.Credit = 123456;
    const std::vector<SoundEvent> sounds{{true, 17}, {false, 11}};
    const std::string path = (std::filesystem::temp_directory_path() / "korvath-bench-trace.jsonl").string();
    TraceWriter trace;
    std::string error;
    if (!trace.Open(path, error)) return state.SkipWithError(error.c_str());
    int64_t tick = 0;
    for (auto _ : state) trace.Write(++tick, m, sounds);
    trace.Close(error);
    std::filesystem::remove(path);
}
BENCHMARK(BM_TraceLine);

}  // namespace
}  // namespace korvath

BENCHMARK_MAIN();
