// SHA-256 of the machine's identity: how fast the program, comb.tab and the
// assets are hashed at power-up (bytes per second in the report).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Sha256.h"

namespace korvath {
namespace {

void BM_Sha256(benchmark::State& state) {
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + 7);
    for (auto _ : state) benchmark::DoNotOptimize(Sha256::Of(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Sha256)->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
}  // namespace korvath

BENCHMARK_MAIN();
