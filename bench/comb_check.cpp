// Checking a loaded combination table (target: under 25 ms) on one thread,
// on two (a small cabinet) and on every usable core (at most 8), and
// loading comb.tab (one read plus the check).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "math/CombTable.h"

namespace {

std::shared_ptr<const korvath::CombTableData> FullTable() {
    static const std::shared_ptr<const korvath::CombTableData> table = korvath::BuildCombTableData();
    return table;
}

void CheckFullTable(benchmark::State& state) {
    const auto table = FullTable();
    for (auto _ : state) {
        const std::string fault = korvath::CheckCombTable(*table, static_cast<unsigned>(state.range(0)));
        if (!fault.empty()) state.SkipWithError(fault.c_str());
    }
}
BENCHMARK(CheckFullTable)->ArgName("threads")->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadCombTab(benchmark::State& state) {
    char dir[] = "/tmp/korvath-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    const std::string path = std::string(dir) + "/comb.tab";
    korvath::WriteCombTable(path, *FullTable());
    for (auto _ : state) benchmark::DoNotOptimize(korvath::LoadCombTable(path));
    ::unlink(path.c_str());
    ::rmdir(dir);
}
BENCHMARK(LoadCombTab)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
