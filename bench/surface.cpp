// Drawing speed of the RGB565 surface: a full-screen copy, typical
// transparent sprites, stretches, overlay text, and a whole frame of the
// reels screen's size (background, 15 symbols, lines, frames, digits,
// indicators, banner, overlay).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/Surface.h"

namespace korvath {
namespace {

constexpr uint32_t kKey = 0x0000FF;

enum Item { kScreen, kSymbol, kSymbolTall, kLine, kFrame, kDigit, kIndicator, kBanner, kCount };

// A picture whose drawn part is an ellipse (or, for lines, a thick
// diagonal), the rest the key colour: the shape of most sprites.
Picture Sprite(int w, int h, bool transparent, bool line = false) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double u = (x + 0.5) / w * 2 - 1, v = (y + 0.5) / h * 2 - 1;
            bool inside = line ? std::fabs(v - u * 0.8) < 0.06 : u * u + v * v <= 1;
            px[static_cast<size_t>(y) * w + x] =
                inside || !transparent ? (static_cast<uint32_t>(x * 7 + y * 13) & 0xF8FCF8) : kKey;
        }
    return MakePicture(w, h, px.data(), transparent, kKey);
}

std::shared_ptr<const Assets> BenchAssets() {
    auto a = std::make_shared<Assets>();
    auto& l = a->Lists[0];
    l.resize(kCount);
    l[kScreen] = Sprite(640, 480, false);
    l[kSymbol] = Sprite(98, 70, true);
    l[kSymbolTall] = Sprite(98, 104, true);
    l[kLine] = Sprite(570, 228, true, true);
    l[kFrame] = Sprite(94, 86, true);
    l[kDigit] = Sprite(12, 18, true);
    l[kIndicator] = Sprite(30, 20, false);
    l[kBanner] = Sprite(221, 100, true);
    OverlayFont& f = a->Font;
    f.Height = 11;
    f.StripWidth = 95 * 7;
    f.Coverage.resize(static_cast<size_t>(f.StripWidth) * f.Height);
    for (size_t i = 0; i < f.Coverage.size(); ++i) f.Coverage[i] = (i * 37 % 5 == 0) ? 255 : (i % 3 ? 0 : 90);
    for (int i = 0; i < 95; ++i) {
        f.X[i] = i * 7;
        f.Advance[i] = 6;
    }
    return a;
}

struct Fixture {
    std::shared_ptr<const Assets> assets = BenchAssets();
    std::unique_ptr<Surface> surface = std::make_unique<Surface>(assets);
};

void BM_DrawFullScreen(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.surface->Draw(ImageList::Reels, kScreen, 0, 0);
        benchmark::DoNotOptimize(f.surface->Pixels()[1000]);
    }
}
BENCHMARK(BM_DrawFullScreen);

void BM_Draw100Sprites(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            f.surface->Draw(ImageList::Reels, i % 3 ? kSymbolTall : kSymbol, (i * 53) % 620 - 40, (i * 97) % 460 - 30);
        benchmark::DoNotOptimize(f.surface->Pixels()[1000]);
    }
}
BENCHMARK(BM_Draw100Sprites);

void BM_StretchSprite2x(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.surface->Stretch(ImageList::Reels, kSymbolTall, 100, 100, 296, 308);
        benchmark::DoNotOptimize(f.surface->Pixels()[1000]);
    }
}
BENCHMARK(BM_StretchSprite2x);

void BM_StretchFullScreen(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.surface->Stretch(ImageList::Reels, kScreen, -20, -10, 660, 490);
        benchmark::DoNotOptimize(f.surface->Pixels()[1000]);
    }
}
BENCHMARK(BM_StretchFullScreen);

void BM_OverlayText(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        for (int i = 0; i < 14; ++i) f.surface->Text(3, 3 + 10 * i, "Available Prize (cr): 1234567");
        benchmark::DoNotOptimize(f.surface->Pixels()[1000]);
    }
}
BENCHMARK(BM_OverlayText);

// A busy reels frame: 117 pictures and the 14-line overlay.
void BM_WholeFrame(benchmark::State& state) {
    Fixture f;
    Surface& s = *f.surface;
    for (auto _ : state) {
        s.Draw(ImageList::Reels, kScreen, 0, 0);
        for (int reel = 0; reel < 5; ++reel) {
            s.Draw(ImageList::Reels, kSymbol, 35 + 114 * reel, 90);
            s.Draw(ImageList::Reels, kSymbolTall, 35 + 114 * reel, 160);
            s.Draw(ImageList::Reels, kSymbol, 35 + 114 * reel, 264);
        }
        for (int line = 0; line < 9; ++line) s.Draw(ImageList::Reels, kLine, 35, 90 + 10 * line);
        for (int frame = 0; frame < 15; ++frame) s.Draw(ImageList::Reels, kFrame, 37 + 114 * (frame % 5), 92 + 90 * (frame / 5));
        for (int digit = 0; digit < 70; ++digit) s.Draw(ImageList::Reels, kDigit, 20 + 13 * (digit % 40), 10 + 420 * (digit / 40));
        for (int i = 0; i < 6; ++i) s.Draw(ImageList::Reels, kIndicator, 596, 374 + 20 * (i % 5));
        s.Draw(ImageList::Reels, kBanner, 20, 370);
        for (int i = 0; i < 14; ++i) s.Text(3, 3 + 10 * i, "Available Prize (cr): 1234567");
        benchmark::DoNotOptimize(s.Pixels()[1000]);
    }
}
BENCHMARK(BM_WholeFrame);

// The generated assets: KORVATH_ASSETS, else the build's assets folder
// beside bench/. Null (the benchmark skips) when they do not load.
std::shared_ptr<const Assets> GeneratedAssets(benchmark::State& state, std::string& dir) {
    dir = DefaultAssetDir();
    if (!std::getenv("KORVATH_ASSETS")) dir = dir.substr(0, dir.rfind('/')) + "/../assets";
    try {
        return LoadAssets(dir);
    } catch (const AssetError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// Start-up: reading and checking every generated asset.
void BM_LoadAssets(benchmark::State& state) {
    std::string dir;
    if (!GeneratedAssets(state, dir)) return;
    for (auto _ : state) benchmark::DoNotOptimize(LoadAssets(dir));
}
BENCHMARK(BM_LoadAssets)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 14-line test overlay in the generated font.
void BM_OverlayTextGeneratedFont(benchmark::State& state) {
    std::string dir;
    std::shared_ptr<const Assets> assets = GeneratedAssets(state, dir);
    if (!assets) return;
    auto surface = std::make_unique<Surface>(assets);
    for (auto _ : state) {
        for (int i = 0; i < 14; ++i) surface->Text(3, 3 + 10 * i, "Available Prize (cr): 1234567");
        benchmark::DoNotOptimize(surface->Pixels()[1000]);
    }
}
BENCHMARK(BM_OverlayTextGeneratedFont);

}  // namespace
}  // namespace korvath

BENCHMARK_MAIN();
