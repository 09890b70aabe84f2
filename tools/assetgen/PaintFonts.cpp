// The digit fonts: standard (gold meter digits, keyed black), red and yellow
// (small digits on the dark plates of the bonus game) and big (glowing gold
// digits of the super win, keyed blue). Every digit of a font is scaled by
// the same factor and centred in its cell, so numbers set evenly.
#include <pango/pangocairo.h>

#include <string>

#include "tools/assetgen/ArtReels.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {

namespace {

// Puts the path of digit d in cr: all digits share the scale that makes "0"
// `height` pixels tall and `width` wide at most; centred on (cx, cy).
void DigitPath(cairo_t* cr, const char* font, int d, double cx, double cy, double height, double maxWidth) {
    const art::InkBox zero = art::InkOf(cr, font, "0");
    double sy = height / zero.h;
    double sx = sy;
    if (zero.w * sx > maxWidth) sx = maxWidth / zero.w;
    const std::string text(1, char('0' + d));
    const art::InkBox ink = art::InkOf(cr, font, text.c_str());
    // vertical placement from the zero so all digits share a baseline
    const double x = cx - (ink.x + ink.w / 2) * sx;
    const double y = cy - (zero.y + zero.h / 2) * sy;
    PangoLayout* layout = art::Layout(cr, font, text.c_str());
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
    cairo_move_to(cr, 0, 0);
    pango_cairo_layout_path(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

}  // namespace

// Background of the red and yellow digits: the dark number windows of the
// bonus game's prize and multiplier badges, which run from #0c0706 to
// #24120c over 16 rows starting one row above the digits.
constexpr unsigned kWindowTop = 0x0c0706, kWindowBottom = 0x24120c;

bool PaintFonts(Canvas& c) {
    cairo_t* cr = c.cr;
    const int d = c.index % 10;
    const int font = c.index / 10;
    cairo_new_path(cr);
    if (font == 0) {
        // gold on transparent: a dark brown rim keeps the edge readable on any panel
        DigitPath(cr, "Liberation Sans Narrow Bold 40", d, 6, 9, 14.5, 9.4);
        art::Stroke(cr, Hex(0x4a2208), 1.5);
        art::LinearV(cr, 2, 16, {{0, Hex(0xfffbe0)}, {0.4, Hex(0xffe080)}, {0.6, Hex(0xf8c040)}, {1, Hex(0xe09028)}});
        return true;
    }
    if (font == 1 || font == 2) {
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        art::LinearV(cr, -1, 15, {{0, Hex(kWindowTop)}, {1, Hex(kWindowBottom)}});
        cairo_new_path(cr);
        DigitPath(cr, "DejaVu Sans Condensed Bold 40", d, 5, 7, 11, 8.4);
        art::Stroke(cr, Hex(0x080402), 1.2);
        if (font == 1)
            art::LinearV(cr, 1, 13, {{0, Hex(0xffb0a0)}, {0.4, Hex(0xff4a30)}, {1, Hex(0xb01408)}});
        else
            art::LinearV(cr, 1, 13, {{0, Hex(0xfffcc0)}, {0.4, Hex(0xffe040)}, {1, Hex(0xd08a10)}});
        return true;
    }
    // big: layered glow (dark red, fire) under a bright gold face
    DigitPath(cr, "DejaVu Sans Bold 80", d, 20, 37.5, 58, 28);
    cairo_path_t* path = cairo_copy_path(cr);
    art::Stroke(cr, Hex(0x5a0a04), 11);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 4, 0, 71);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.75, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.2, 0.05);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Hex(0x3a1004));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke_preserve(cr);
    art::LinearV(cr, 8, 67,
                 {{0, Hex(0xfffbe0)}, {0.3, Hex(0xffe070)}, {0.5, Hex(0xf0b030)}, {0.52, Hex(0xd08a1c)}, {1, Hex(0xffd060)}});
    cairo_path_destroy(path);
    cairo_new_path(cr);
    return true;
}

}  // namespace korvath::gen
