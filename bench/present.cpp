// The cost of one changed frame of an idle kiosk on its way to the display
// at 1280x720: finding the changed rows (ShownFrame), scaling them
// (ScaledPicture) and copying the picture rows they reach into a buffer as
// the Wayland and X11 ways do. A tick of attract mode changes rows 13-29
// and 451-467; handed over as the runs found, or as one band from the first
// changed row to the last, for comparison.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/ScaledPicture.h"
#include "platform/ShownFrame.h"

namespace korvath {
namespace {

void BM_AttractFrame(benchmark::State& state) {
    const bool oneBand = state.range(0) == 0;
    std::vector<uint16_t> a(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0x1234), b = a;
    for (int y : {13, 29, 451, 467})
        for (int x = 0; x < kScreenWidth; x += 3) b[static_cast<size_t>(y) * kScreenWidth + x] = 0x4321;
    for (int y = 14; y < 29; ++y) b[static_cast<size_t>(y) * kScreenWidth + 100] = 0x4321;
    for (int y = 452; y < 467; ++y) b[static_cast<size_t>(y) * kScreenWidth + 100] = 0x4321;
    ShownFrame shown;
    ScaledPicture picture;
    picture.Resize(1280, 720, true);
    shown.Take(a.data());
    picture.Update(a.data(), 0, kScreenHeight);
    std::vector<uint32_t> buffer(static_cast<size_t>(1280) * 720);
    int rows = 0;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        RowBands changed = shown.Take(flip ? b.data() : a.data());
        if (oneBand) changed = RowBands(changed.Span().First, changed.Span().End);
        const RowBands out = picture.Update(shown.Pixels(), changed);
        for (const RowBands::Band& band : out)
            std::memcpy(buffer.data() + static_cast<size_t>(band.First) * 1280, picture.Row(band.First),
                        static_cast<size_t>(band.Size()) * 1280 * 4);
        rows += out.Rows();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["picture rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AttractFrame)->Arg(0)->Arg(1)->ArgName("runs");

}  // namespace
}  // namespace korvath

BENCHMARK_MAIN();
