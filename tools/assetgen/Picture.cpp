// Painting an item, the labelled placeholder, and the finishing pass that
// turns a smooth cairo picture into the keyed RGB565 picture of the cabinet.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tools/assetgen/Kit.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Painter.h"

// Fontconfig keeps its pattern caches until the process ends; under the leak
// checker of a sanitizer build they would count as leaks and fail every
// program that paints (the generator, the tests, the benchmark). This file is
// linked into all of them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace korvath::gen {

namespace {

using PainterFn = bool (*)(Canvas&);
constexpr PainterFn kPainters[kImageListCount] = {PaintReels, PaintItems, PaintLine,   PaintLineNum,
                                                  PaintFonts, PaintCard,  PaintBonus, PaintDiablo,
                                                  PaintMore,  PaintCrazy, PaintAudit};

// A flat colour of its own for every item: hues spread by the golden ratio.
Rgb PlaceholderColour(ImageList list, int index) {
    const double hue = std::fmod((static_cast<int>(list) * 61 + index) * 0.6180339887, 1.0) * 6.0;
    const double s = 0.55, v = 0.78;
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// Writes `text` centred on (cx, cy), in the largest bold size up to `maxPx`
// that fits `width`.
void FitText(cairo_t* cr, const std::string& text, double cx, double cy, double width, double maxPx, Rgb colour) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans Bold");
    PangoRectangle ink, logical;
    for (double px = std::max(maxPx, 5.0);; px -= 1.0) {
        pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
        pango_layout_set_font_description(layout, desc);
        pango_layout_set_text(layout, text.c_str(), -1);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        if (logical.width <= width || px <= 5.0) break;
    }
    cairo_move_to(cr, cx - logical.width / 2.0 - logical.x, cy - logical.height / 2.0 - logical.y);
    SetColour(cr, colour);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(desc);
    g_object_unref(layout);
}

// Rank and suit of a card code: code / 4 is the rank 2..A, code % 4 the suit
// (diamonds, clubs, spades, hearts).
std::string CardLabel(int code) {
    static const char* const kRanks[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    static const char* const kSuits[4] = {"\u2666", "\u2663", "\u2660", "\u2665"};
    return std::string(kRanks[code / 4]) + kSuits[code % 4];
}

}  // namespace

void DrawPlaceholder(cairo_t* cr, ImageList list, int index) {
    const PictureInfo& info = PictureAt(list, index);
    const double w = info.Width, h = info.Height;
    const Rgb fill = PlaceholderColour(list, index);
    const Rgb ink = (fill.r * 0.3 + fill.g * 0.59 + fill.b * 0.11) > 0.5 ? Rgb{0.05, 0.05, 0.05} : Rgb{1, 1, 1};
    // Keyed pictures get a shape on transparency so the key shows around it.
    const double inset = info.Transparent ? std::max(1.0, std::min(w, h) * 0.08) : 0.0;
    cairo_save(cr);
    RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, info.Transparent ? std::min(w, h) * 0.18 : 0.0);
    SetColour(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::min(2.0, std::min(w, h) / 8.0));
    SetColour(cr, {fill.r * 0.5, fill.g * 0.5, fill.b * 0.5});
    cairo_stroke(cr);

    const double cw = w - 2 * inset - 2;
    if (list == ImageList::Fonts) {
        FitText(cr, std::to_string(index % 10), w / 2, h / 2, cw, h * 0.8, ink);
    } else if (list == ImageList::Card) {
        const std::string big = index < 52 ? CardLabel(index) : index == 52 ? "JOKER" : "BACK";
        FitText(cr, big, w / 2, h * 0.42, cw, h * 0.3, ink);
        FitText(cr, "card " + std::to_string(index), w / 2, h * 0.75, cw, 12, ink);
    } else {
        const std::string head = std::string(ListInfo(list).Dir) + " " + std::to_string(index);
        const std::string name = info.Name[0] ? info.Name : "(banner)";
        const double px = std::min(16.0, h / 4.0);
        FitText(cr, head, w / 2, h / 2 - px * 0.6, cw, px, ink);
        FitText(cr, name, w / 2, h / 2 + px * 0.6, cw, px, ink);
    }
    cairo_restore(cr);
}

cairo_surface_t* PaintItem(ImageList list, int index, bool* placeholder) {
    const PictureInfo& info = PictureAt(list, index);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, info.Width, info.Height);
    cairo_t* cr = cairo_create(surface);
    Canvas canvas{cr, info.Width, info.Height, list, index, info};
    cairo_save(cr);
    const bool painted = kPainters[static_cast<int>(list)](canvas);
    cairo_restore(cr);
    if (placeholder) *placeholder = !painted;
    if (!painted) {
        // Start over on a clean canvas: a painter may have drawn before declining.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        DrawPlaceholder(cr, list, index);
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        const std::string what = cairo_status_to_string(cairo_status(cr));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw std::runtime_error(std::string(ListInfo(list).Name) + " " + std::to_string(index) + ": drawing failed (" +
                                 what + "); check that painter");
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

namespace {

// 4x4 ordered dither thresholds, 0..15.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Quantises one 8-bit channel to `bits` bits with the threshold t in (0, 1):
// values between two representable levels go up when their distance from the
// lower level (as a fraction of the step) exceeds t. Exact levels stay put.
int Quantise(int v, int bits, double t) {
    const int top = (1 << bits) - 1;
    auto expand = [bits](int q) { return bits == 5 ? (q << 3 | q >> 2) : (q << 2 | q >> 4); };
    int q = v >> (8 - bits);
    if (expand(q) > v) --q;  // expand(q) is the largest level not above v
    if (q >= top) return top;
    const int lo = expand(q), hi = expand(q + 1);
    const double frac = static_cast<double>(v - lo) / (hi - lo);
    return frac > t ? q + 1 : q;
}

}  // namespace

Image Finish(cairo_surface_t* surface, const PictureInfo& info) {
    Image image;
    image.Width = cairo_image_surface_get_width(surface);
    image.Height = cairo_image_surface_get_height(surface);
    image.Rgb.resize(static_cast<size_t>(image.Width) * image.Height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint16_t key565 = To565(info.Key);
    for (int y = 0; y < image.Height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.Width; ++x) {
            const uint32_t argb = row[x];
            const int a = argb >> 24;
            int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
            uint32_t& out = image.Rgb[static_cast<size_t>(y) * image.Width + x];
            if (info.Transparent) {
                if (a < 128) {
                    out = info.Key;
                    continue;
                }
                // Unpremultiply: the pixel becomes fully opaque in its own colour.
                r = std::min(255, (r * 255 + a / 2) / a);
                g = std::min(255, (g * 255 + a / 2) / a);
                b = std::min(255, (b * 255 + a / 2) / a);
            }
            // (Premultiplied values are already the colour composed over black.)
            const double t = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
            int q = Quantise(r, 5, t) << 11 | Quantise(g, 6, t) << 5 | Quantise(b, 5, t);
            // An opaque pixel must never read back as the key: step green by one.
            if (info.Transparent && q == key565) q ^= 1 << 5;
            out = Expand565(static_cast<uint16_t>(q));
        }
    }
    return image;
}


void WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + tmp + "; check that the folder exists and is writable");
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::remove(tmp.c_str());
        throw std::runtime_error("cannot write " + tmp + "; is the disk full?");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw std::runtime_error("cannot rename " + tmp + " to " + path);
    }
}

}  // namespace korvath::gen
