// korvath-assetgen: writes every picture, sound and the two screen fonts of
// the catalogue into an assets folder.
//
//   korvath-assetgen OUTDIR [--only <list dir>|sounds|font] [--png] [--threads
//   N]
//
// Items are made in parallel; each item depends only on its list and index,
// so the output is the same bytes whatever the number of threads.
#include <pango/pangocairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/Output.h"
#include "core/WorkerPool.h"

namespace {

using namespace korvath;
using namespace korvath::gen;

struct Options {
    std::string Out;
    std::string Only;  // empty: everything
    bool Png = false;
    int Threads = 0;  // 0: one per core, at most 8
};

void Usage() {
    std::fprintf(stderr,
                 "usage: korvath-assetgen OUTDIR [--only <list "
                 "dir>|sounds|font] [--png] [--threads N]\n"
                 "  list dirs: reels items line linenum fonts card bonus "
                 "diablo more crazy audit\n");
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--png") {
            o.Png = true;
        } else if (a == "--only" && i + 1 < argc) {
            o.Only = argv[++i];
        } else if (a == "--threads" && i + 1 < argc) {
            o.Threads = std::atoi(argv[++i]);
            if (o.Threads < 1) return false;
        } else if (!a.empty() && a[0] != '-' && o.Out.empty()) {
            o.Out = a;
        } else {
            return false;
        }
    }
    return !o.Out.empty();
}

// Writes the finished picture as a PNG for review; key pixels become clear.
void WritePng(const Image& image, const PictureInfo& info, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width, image.Height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.Height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.Width; ++x) {
            const uint32_t rgb = image.Rgb[static_cast<size_t>(y) * image.Width + x];
            row[x] = (info.Transparent && rgb == info.Key) ? 0 : (0xFF000000u | rgb);
        }
    }
    cairo_surface_mark_dirty(s);
    const std::string tmp = path + ".tmp";
    const cairo_status_t st = cairo_surface_write_to_png(s, tmp.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS || std::rename(tmp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path + " (" + cairo_status_to_string(st) + ")");
}

struct Job {
    long Cost;  // rough work estimate, for ordering big items first
    std::string What;
    std::function<bool(const std::string& scratch)> Run;  // true: drew a placeholder
    ImageList List = ImageList::Reels;
    int Index = -1;  // picture index; -1 for sounds and the font
};

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!Parse(argc, argv, opt)) {
        Usage();
        return 2;
    }
    bool known = opt.Only.empty() || opt.Only == "sounds" || opt.Only == "font";
    for (int l = 0; l < kImageListCount; ++l) known = known || opt.Only == ListInfo(static_cast<ImageList>(l)).Dir;
    if (!known) {
        std::fprintf(stderr, "korvath-assetgen: there is no list \"%s\" to generate\n", opt.Only.c_str());
        Usage();
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    namespace fs = std::filesystem;
    std::string dirError;  // the first folder that could not be made
    auto makeDir = [&dirError](const std::string& dir) {
        std::error_code e;
        fs::create_directories(dir, e);
        if (e && dirError.empty()) dirError = dir + ": " + e.message();
    };

    std::vector<Job> jobs;
    auto wanted = [&opt](const std::string& part) { return opt.Only.empty() || opt.Only == part; };
    for (int l = 0; l < kImageListCount; ++l) {
        const ImageList list = static_cast<ImageList>(l);
        const ImageListInfo& li = ListInfo(list);
        if (!wanted(li.Dir)) continue;
        const std::string dir = opt.Out + "/" + li.Dir;
        makeDir(dir);
        for (int i = 0; i < li.Count; ++i) {
            const PictureInfo& info = li.Items[i];
            if (!info.HasPicture) continue;
            const std::string base = dir + "/" + std::to_string(i);
            jobs.push_back({static_cast<long>(info.Width) * info.Height,
                            std::string(li.Name) + " " + std::to_string(i) + " \"" + info.Name + "\"",
                            [list, i, base, &info, png = opt.Png](const std::string&) -> bool {
                                bool placeholder = false;
                                cairo_surface_t* s = PaintItem(list, i, &placeholder);
                                const Image image = Finish(s, info);
                                cairo_surface_destroy(s);
                                WriteFileAtomic(base + ".bmp", EncodeBmp(image));
                                if (png) WritePng(image, info, base + ".png");
                                return placeholder;
                            },
                            list, i});
        }
    }
    if (wanted("sounds")) {
        makeDir(opt.Out + "/sounds");
        for (int i = 0; i < kSoundCount; ++i) {
            const std::string path = opt.Out + "/sounds/" + std::to_string(i) + ".wav";
            jobs.push_back({static_cast<long>(SoundCatalogue[i].Duration * 400000),
                            "sound " + std::to_string(i) + " \"" + SoundCatalogue[i].Name + "\"",
                            [i, path](const std::string& scratch) {
                                WriteFileAtomic(path, EncodeWav(MakeSound(i, scratch)));
                                return false;
                            }});
        }
    }
    if (wanted("font")) {
        const std::string dir = opt.Out + "/font";
        makeDir(dir);
        // Both strips in one job: two fully hinted strips measured at once
        // on two threads crash inside FreeType now and then (the hinted
        // faces are shared below pango's per-thread font maps).
        jobs.push_back({2000, "screen fonts", [dir](const std::string&) {
                            const OverlayStrip overlay = MakeOverlayFont();
                            WriteFileAtomic(dir + "/overlay.bmp", EncodeBmp(overlay.Strip));
                            WriteFileAtomic(dir + "/overlay.txt",
                                            std::vector<uint8_t>(overlay.Metrics.begin(), overlay.Metrics.end()));
                            const OverlayStrip print = MakePrintFont();
                            WriteFileAtomic(dir + "/print.bmp", EncodeBmp(print.Strip));
                            WriteFileAtomic(dir + "/print.txt",
                                            std::vector<uint8_t>(print.Metrics.begin(), print.Metrics.end()));
                            return false;
                        }});
    }
    if (!dirError.empty()) {
        std::fprintf(stderr,
                     "korvath-assetgen: cannot create the folder %s; choose an output folder you can write to\n",
                     dirError.c_str());
        return 1;
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.Cost > b.Cost; });

    char scratchTemplate[] = "/tmp/korvath-assetgen-XXXXXX";
    const char* scratchDir = mkdtemp(scratchTemplate);
    if (!scratchDir) {
        std::fprintf(stderr, "korvath-assetgen: cannot create a scratch folder in /tmp: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string scratch = scratchDir;

    // Fontconfig reads its configuration once; do it before the workers race for
    // it.
    {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* context = pango_font_map_create_context(map);
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_text(layout, "x", 1);
        PangoRectangle r;
        pango_layout_get_pixel_extents(layout, nullptr, &r);
        g_object_unref(layout);
        g_object_unref(context);
    }

    // By default one thread per core, but no more than a build's usual -j8.
    const int threads = static_cast<int>(std::min<size_t>(WorkerThreads(opt.Threads, 8), std::max<size_t>(1, jobs.size())));
    std::vector<std::string> errors(jobs.size());
    std::vector<char> placeholders(jobs.size(), 0);
    WorkerOptions perThread;
    // The default font map is per thread, but make it explicit: every worker
    // renders text through a font map of its own.
    perThread.ThreadStart = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
        g_object_unref(map);  // the thread's default holds it until the end
    };
    perThread.ThreadEnd = [] { pango_cairo_font_map_set_default(nullptr); };
    RunWorkers(jobs.size(), static_cast<unsigned>(threads), [&](size_t j, unsigned) {
        try {
            placeholders[j] = jobs[j].Run(scratch);
        } catch (const std::exception& e) {
            errors[j] = jobs[j].What + ": " + e.what();
        }
    }, perThread);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);

    int failed = 0;
    for (const auto& e : errors)
        if (!e.empty()) {
            std::fprintf(stderr, "korvath-assetgen: %s\n", e.c_str());
            ++failed;
        }
    // Name the pictures still drawn as placeholders, list by list, as index ranges.
    for (int l = 0; l < kImageListCount; ++l) {
        std::vector<int> indices;
        for (size_t j = 0; j < jobs.size(); ++j)
            if (placeholders[j] && jobs[j].Index >= 0 && static_cast<int>(jobs[j].List) == l)
                indices.push_back(jobs[j].Index);
        if (indices.empty()) continue;
        std::sort(indices.begin(), indices.end());
        std::string ranges;
        for (size_t k = 0; k < indices.size();) {
            size_t e = k;
            while (e + 1 < indices.size() && indices[e + 1] == indices[e] + 1) ++e;
            ranges += (ranges.empty() ? "" : ", ") + std::to_string(indices[k]);
            if (e > k) ranges += "-" + std::to_string(indices[e]);
            k = e + 1;
        }
        std::printf("korvath-assetgen: placeholders in %s: %s\n", ListInfo(static_cast<ImageList>(l)).Name,
                    ranges.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed) {
        std::fprintf(stderr,
                     "korvath-assetgen: %d of %zu items failed; nothing was marked "
                     "complete\n",
                     failed, jobs.size());
        return 1;
    }
    std::printf("korvath-assetgen: %zu items into %s in %.1f s on %d threads\n", jobs.size(), opt.Out.c_str(), seconds,
                threads);
    return 0;
}
