// korvath-contact-sheet ASSETDIR OUTDIR
//
// Lays out every picture of every image list on PNG sheets, one or more per
// list (OUTDIR/<list dir>-<n>.png), each picture at its real size with its
// index, name and size beneath. Pixels of a picture's colour key are shown
// as a grey checkerboard, so stray fringes around the drawn parts stand out.
// A last sheet (OUTDIR/sounds-1.png) shows the waveform of every sound.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/Bmp.h"
#include "assets/Catalogue.h"
#include "assets/Wave.h"

// Fontconfig keeps its pattern caches until the process ends; with the leak
// checker of a sanitizer build those would count as leaks and fail the run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace korvath;

constexpr int kSheetWidth = 1320;
constexpr int kMaxSheetHeight = 2400;
constexpr int kGap = 12;
constexpr int kLabelHeight = 30;

struct Bmp {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Rgb;  // 0xRRGGBB, top row first
};

// The whole file; false with "missing" when it cannot be read.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& d, std::string& why) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "missing";
        return false;
    }
    d.clear();
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Reads a picture of ours (assets/Bmp.h); false with the reason on failure.
bool ReadBmp(const std::string& path, Bmp& out, std::string& why) {
    std::vector<uint8_t> d;
    BmpView v;
    if (!ReadWhole(path, d, why) || !ParseBmp(d.data(), d.size(), v, why)) return false;
    out.Width = v.Width;
    out.Height = v.Height;
    out.Rgb.resize(static_cast<size_t>(v.Width) * v.Height);
    for (int y = 0; y < v.Height; ++y)
        for (int x = 0; x < v.Width; ++x) out.Rgb[static_cast<size_t>(y) * v.Width + x] = v.Rgb(x, y);
    return true;
}

// The picture as a cairo surface, key pixels on a checkerboard.
cairo_surface_t* Render(const Bmp& bmp, const PictureInfo& info) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bmp.Width, bmp.Height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < bmp.Height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < bmp.Width; ++x) {
            const uint32_t rgb = bmp.Rgb[static_cast<size_t>(y) * bmp.Width + x];
            const bool key = info.Transparent && rgb == info.Key;
            row[x] = key ? (((x >> 3) + (y >> 3)) & 1 ? 0x9a9a9a : 0x6a6a6a) : rgb;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

void Label(cairo_t* cr, const std::string& text, double x, double y, double width, bool bad) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans 9");
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, -2);  // at most two lines, then an ellipsis
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    if (bad)
        cairo_set_source_rgb(cr, 1, 0.3, 0.3);
    else
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.85);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Reads the samples of a sound of ours (assets/Wave.h); false with the
// reason on failure.
bool ReadWav(const std::string& path, std::vector<uint8_t>& samples, std::string& why) {
    std::vector<uint8_t> d;
    WaveView w;
    if (!ReadWhole(path, d, why) || !ParseWave(d.data(), d.size(), w, why)) return false;
    if (w.CutShort) {
        why = "is cut short";
        return false;
    }
    if (!w.Samples) {
        why = "has no sound data";
        return false;
    }
    samples.assign(w.Samples, w.Samples + w.Bytes);
    return true;
}

// One sheet of all sounds: each as its waveform (minimum to maximum per
// column, on a time scale common to all), labelled with index, name, length.
int SoundSheet(const std::string& in, const std::string& out) {
    constexpr int kRow = 56, kLeft = 230, kPixelsPerSecond = 140;
    const int height = kGap + 24 + kSoundCount * kRow;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
    Label(cr, "DXWaveList1 (sounds), waveforms at " + std::to_string(kPixelsPerSecond) + " pixels a second", kGap, 6,
          kSheetWidth - 2 * kGap, false);
    int problems = 0;
    for (int i = 0; i < kSoundCount; ++i) {
        const SoundInfo& info = SoundCatalogue[i];
        const int top = kGap + 24 + i * kRow, mid = top + kRow / 2 - 4;
        char text[96];
        std::snprintf(text, sizeof text, "%d %s  %.2f s%s", i, info.Name, info.Duration, info.Looped ? ", looped" : "");
        const std::string path = in + "/sounds/" + std::to_string(i) + ".wav";
        std::vector<uint8_t> samples;
        std::string why;
        const bool ok = ReadWav(path, samples, why);
        if (!ok) {
            ++problems;
            std::fprintf(stderr, "korvath-contact-sheet: %s: %s\n", path.c_str(), why.c_str());
        }
        Label(cr, ok ? text : std::string(text) + " - " + why, kGap, mid - 8, kLeft - 2 * kGap, !ok);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.32);
        cairo_rectangle(cr, kLeft, mid, kSheetWidth - kLeft - kGap, 1);
        cairo_fill(cr);
        if (!ok || samples.empty()) continue;
        const double perColumn = static_cast<double>(kWaveRate) / kPixelsPerSecond;
        const int columns = std::min(kSheetWidth - kLeft - kGap, static_cast<int>(samples.size() / perColumn) + 1);
        cairo_set_source_rgb(cr, 0.35, 0.85, 0.45);
        for (int x = 0; x < columns; ++x) {
            const size_t a = static_cast<size_t>(x * perColumn);
            const size_t b = std::min(samples.size(), static_cast<size_t>((x + 1) * perColumn));
            if (a >= b) break;
            const auto [lo, hi] =
                std::minmax_element(samples.begin() + static_cast<long>(a), samples.begin() + static_cast<long>(b));
            const double scale = (kRow - 12) / 2.0 / 128.0;
            cairo_rectangle(cr, kLeft + x, mid - (*hi - 128) * scale, 1, std::max(1.0, (*hi - *lo) * scale));
        }
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const std::string name = out + "/sounds-1.png";
    if (cairo_surface_write_to_png(sheet, name.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "korvath-contact-sheet: cannot write %s\n", name.c_str());
        ++problems;
    }
    cairo_surface_destroy(sheet);
    return problems;
}

struct Cell {
    int Index;
    int X, Y, W, H;  // picture box
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvath-contact-sheet ASSETDIR OUTDIR\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "korvath-contact-sheet: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    int problems = 0, sheets = 0;
    for (int l = 0; l < kImageListCount; ++l) {
        const ImageListInfo& li = ListInfo(static_cast<ImageList>(l));
        // Shelf layout: rows of cells left to right, a new sheet when one fills.
        std::vector<std::vector<Cell>> pages(1);
        int x = kGap, y = kGap + 24, shelf = 0;
        for (int i = 0; i < li.Count; ++i) {
            const PictureInfo& info = li.Items[i];
            const int w = std::max(info.Width, 110), h = info.HasPicture ? info.Height : 20;
            if (x + w + kGap > kSheetWidth) {
                x = kGap;
                y += shelf + kLabelHeight + kGap;
                shelf = 0;
            }
            if (y + h + kLabelHeight > kMaxSheetHeight && !pages.back().empty()) {
                pages.emplace_back();
                x = kGap;
                y = kGap + 24;
                shelf = 0;
            }
            pages.back().push_back({i, x, y, info.Width, h});
            x += w + kGap;
            shelf = std::max(shelf, h);
        }
        for (size_t p = 0; p < pages.size(); ++p) {
            int height = 0;
            for (const Cell& c : pages[p]) height = std::max(height, c.Y + c.H + kLabelHeight + kGap);
            cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height);
            cairo_t* cr = cairo_create(sheet);
            cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
            cairo_paint(cr);
            Label(cr,
                  std::string(li.Name) + " (" + li.Dir + "), sheet " + std::to_string(p + 1) + " of " +
                      std::to_string(pages.size()),
                  kGap, 6, kSheetWidth - 2 * kGap, false);
            for (const Cell& c : pages[p]) {
                const PictureInfo& info = li.Items[c.Index];
                std::string text = std::string(li.Dir) + " " + std::to_string(c.Index) + " " +
                                   (info.Name[0] ? info.Name : "(no name)");
                bool bad = false;
                if (!info.HasPicture) {
                    text += " - no picture";
                } else {
                    const std::string path = in + "/" + li.Dir + "/" + std::to_string(c.Index) + ".bmp";
                    Bmp bmp;
                    std::string why;
                    if (ReadBmp(path, bmp, why) && (bmp.Width != info.Width || bmp.Height != info.Height))
                        why = "is " + std::to_string(bmp.Width) + "x" + std::to_string(bmp.Height);
                    if (why.empty()) {
                        cairo_surface_t* pic = Render(bmp, info);
                        cairo_set_source_surface(cr, pic, c.X, c.Y);
                        cairo_paint(cr);
                        cairo_surface_destroy(pic);
                        text += "  " + std::to_string(info.Width) + "x" + std::to_string(info.Height);
                    } else {
                        bad = true;
                        ++problems;
                        std::fprintf(stderr, "korvath-contact-sheet: %s: %s\n", path.c_str(), why.c_str());
                        cairo_rectangle(cr, c.X + 0.5, c.Y + 0.5, c.W - 1, c.H - 1);
                        cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
                        cairo_set_line_width(cr, 1);
                        cairo_stroke(cr);
                        text += " - " + why;
                    }
                }
                Label(cr, text, c.X, c.Y + c.H + 3, std::max(c.W, 110), bad);
            }
            cairo_destroy(cr);
            const std::string name = out + "/" + li.Dir + "-" + std::to_string(p + 1) + ".png";
            if (cairo_surface_write_to_png(sheet, name.c_str()) != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "korvath-contact-sheet: cannot write %s\n", name.c_str());
                ++problems;
            }
            cairo_surface_destroy(sheet);
            ++sheets;
        }
    }
    problems += SoundSheet(in, out);
    ++sheets;
    std::printf("korvath-contact-sheet: %d sheets in %s", sheets, out.c_str());
    if (problems) std::printf(", %d pictures missing or wrong (see above)", problems);
    std::printf("\n");
    return problems ? 1 : 0;
}
