// Speed of the asset generator's parts. The whole generation should stay
// within 30 s on two cores; these show where the time goes.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>

#include "tools/assetgen/Output.h"

namespace korvath::gen {
namespace {

// Painting and finishing every picture of one list, on one thread.
void BM_PaintList(benchmark::State& state) {
    const ImageList list = static_cast<ImageList>(state.range(0));
    const ImageListInfo& li = ListInfo(list);
    state.SetLabel(li.Dir);
    for (auto _ : state) {
        for (int i = 0; i < li.Count; ++i) {
            if (!li.Items[i].HasPicture) continue;
            cairo_surface_t* s = PaintItem(list, i);
            Image image = Finish(s, li.Items[i]);
            cairo_surface_destroy(s);
            benchmark::DoNotOptimize(image.Rgb.data());
        }
    }
}
BENCHMARK(BM_PaintList)->DenseRange(0, kImageListCount - 1)->Unit(benchmark::kMillisecond);

// The finishing pass alone on a full-screen keyed picture.
void BM_FinishScreen(benchmark::State& state) {
    const PictureInfo info{"bench", 640, 480, true, 0x0000FF, true};
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480);
    cairo_t* cr = cairo_create(s);
    cairo_arc(cr, 320, 240, 200, 0, 6.283);
    cairo_set_source_rgba(cr, 0.8, 0.4, 0.2, 0.9);
    cairo_fill(cr);
    cairo_destroy(cr);
    for (auto _ : state) {
        Image image = Finish(s, info);
        benchmark::DoNotOptimize(image.Rgb.data());
    }
    cairo_surface_destroy(s);
}
BENCHMARK(BM_FinishScreen)->Unit(benchmark::kMillisecond);

// One synthesised sound (the longest music loop, and the line beep).
void BM_Sound(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    state.SetLabel(SoundCatalogue[index].Name);
    for (auto _ : state) benchmark::DoNotOptimize(MakeSound(index, "/tmp").data());
}
BENCHMARK(BM_Sound)->Arg(34)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvath::gen

BENCHMARK_MAIN();
