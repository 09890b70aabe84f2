#include "tools/assetgen/ArtScenes.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/Output.h"

namespace korvath::gen::scenes {

std::string Font(const std::string& family, double px) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.1fpx", px);
    return family + buf;
}

double Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777216.0;
}

double Noise(double x, double y, double cell, uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
static void FillWith(cairo_t* cr, cairo_pattern_t* p, std::initializer_list<Stop> stops, bool preserve) {
    for (const Stop& s : stops) cairo_pattern_add_color_stop_rgb(p, s.At, s.Colour.r, s.Colour.g, s.Colour.b);
    cairo_set_source(cr, p);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops,
                bool preserve) {
    FillWith(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops, preserve);
}

void FillRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                std::initializer_list<Stop> stops, bool preserve) {
    FillWith(cr, cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1), stops, preserve);
}

Rgb Scale(Rgb a, double k) {
    return {std::clamp(a.r * k, 0.0, 1.0), std::clamp(a.g * k, 0.0, 1.0), std::clamp(a.b * k, 0.0, 1.0)};
}

void GildedFrame(cairo_t* cr, int w, int h, double b, double edge, int rivets) {
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_rectangle(cr, b, b, w - 2 * b, h - 2 * b);
    FillLinear(cr, 0, 0, 0, h,
               {{0, {1.0, 0.94, 0.7}}, {edge, {0.85, 0.62, 0.2}}, {0.5, {0.95, 0.75, 0.32}},
                {1 - edge, {0.6, 0.36, 0.08}}, {1, {0.35, 0.2, 0.04}}});
    cairo_restore(cr);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    SetColour(cr, Hex(0xfff4c8));
    cairo_stroke(cr);
    cairo_rectangle(cr, b - 0.5, b - 0.5, w - 2 * b + 1, h - 2 * b + 1);
    SetColour(cr, Hex(0x4a2a08));
    cairo_stroke(cr);
    for (int i = 0; i <= rivets; ++i) {
        const double x = 3.5 + (w - 7) * i / static_cast<double>(rivets);
        for (double y : {2.5, h - 2.5}) {
            cairo_arc(cr, x, y, 1.6, 0, 2 * M_PI);
            FillRadial(cr, x - 0.5, y - 0.5, 0, x - 0.5, y - 0.5, 2, {{0, Hex(0xfffdf0)}, {1, Hex(0x8a5a10)}});
        }
    }
}

void Backdrop(cairo_t* cr, int w, int h, Rgb base, uint32_t seed, double grain) {
    cairo_surface_t* tex = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(tex);
    const int stride = cairo_image_surface_get_stride(tex);
    const double cx = w / 2.0, cy = h / 2.0;
    const double rmax = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const double n = 0.55 * Noise(x, y, 23, seed) + 0.3 * Noise(x, y, 7, seed + 1) + 0.15 * Hash(x, y, seed + 2);
            const double d = std::hypot(x - cx, y - cy) / rmax;
            const double k = (1 - grain + 2 * grain * n) * (1.05 - 0.55 * d * d);
            const Rgb c = Scale(base, k);
            row[x] = static_cast<uint32_t>(c.r * 255) << 16 | static_cast<uint32_t>(c.g * 255) << 8 |
                     static_cast<uint32_t>(c.b * 255);
        }
    }
    cairo_surface_mark_dirty(tex);
    cairo_save(cr);
    cairo_set_source_surface(cr, tex, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(tex);
}

void Plaque(cairo_t* cr, double x, double y, double w, double h, double r, double frame, Rgb fillTop,
            Rgb fillBottom) {
    cairo_save(cr);
    RoundedRect(cr, x, y, w, h, r);
    FillVertical(cr, y, y + h, fillTop, fillBottom);
    cairo_new_path(cr);
    if (frame > 0) GoldFrame(cr, x, y, w, h, r, frame);
    cairo_restore(cr);
}

void Window(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_save(cr);
    RoundedRect(cr, x, y, w, h, r);
    FillVertical(cr, y, y + h, Hex(0x0c0706), Hex(0x24120c));
    cairo_new_path(cr);
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    SetColour(cr, Hex(0x8a6426));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

static PangoLayout* Layout(cairo_t* cr, const std::string& text, const std::string& font, bool markup = false) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (markup)
        pango_layout_set_markup(layout, text.c_str(), -1);
    else
        pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

void TextFit(cairo_t* cr, const std::string& text, const std::string& family, double px, double cx, double cy,
             double maxWidth, Rgb colour, double outline, Rgb outlineColour) {
    PangoLayout* l = Layout(cr, text, Font(family, px));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    g_object_unref(l);
    double size = px;
    if (logical.width > maxWidth && logical.width > 0) size = px * maxWidth / logical.width;
    TextCentred(cr, text, Font(family, size), cx, cy, colour, outline, outlineColour);
}

void GoldText(cairo_t* cr, const std::string& text, const std::string& family, double px, double cx, double cy,
              double maxWidth, double outline) {
    PangoLayout* l = Layout(cr, text, Font(family, px));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    double size = px;
    if (logical.width > maxWidth && logical.width > 0) size = px * maxWidth / logical.width;
    g_object_unref(l);
    l = Layout(cr, text, Font(family, size));
    pango_layout_get_pixel_extents(l, &ink, &logical);
    const double x = cx - logical.width / 2.0 - logical.x;
    const double y = cy - ink.height / 2.0 - ink.y;
    cairo_save(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, l);
    if (outline > 0) {
        SetColour(cr, Hex(0x1a0a04));
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    FillLinear(cr, 0, y + ink.y, 0, y + ink.y + ink.height, {{0.0, {1.0, 0.95, 0.72}}, {0.45, pal::Gold}, {0.55, {0.72, 0.48, 0.16}}, {1.0, {0.96, 0.78, 0.38}}});
    cairo_restore(cr);
    g_object_unref(l);
}

double Paragraph(cairo_t* cr, const std::string& markup, const std::string& font, double x, double y, double width,
                 Rgb colour, double spacing) {
    PangoLayout* l = Layout(cr, markup, font, true);
    pango_layout_set_width(l, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_WORD);
    if (spacing != 0) pango_layout_set_spacing(l, static_cast<int>(spacing * PANGO_SCALE));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(l, nullptr, &logical);
    cairo_move_to(cr, x, y);
    SetColour(cr, colour);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    return logical.height;
}

void SuitPath(cairo_t* cr, int suit, double cx, double cy, double s) {
    switch (suit) {
        case 0: {  // diamond
            const double hw = 0.40 * s, hh = 0.5 * s;
            cairo_move_to(cr, cx, cy - hh);
            cairo_curve_to(cr, cx + 0.15 * s, cy - 0.22 * s, cx + 0.25 * s, cy - 0.1 * s, cx + hw, cy);
            cairo_curve_to(cr, cx + 0.25 * s, cy + 0.1 * s, cx + 0.15 * s, cy + 0.22 * s, cx, cy + hh);
            cairo_curve_to(cr, cx - 0.15 * s, cy + 0.22 * s, cx - 0.25 * s, cy + 0.1 * s, cx - hw, cy);
            cairo_curve_to(cr, cx - 0.25 * s, cy - 0.1 * s, cx - 0.15 * s, cy - 0.22 * s, cx, cy - hh);
            cairo_close_path(cr);
            break;
        }
        case 3: {  // heart
            cairo_move_to(cr, cx, cy + 0.5 * s);
            cairo_curve_to(cr, cx - 0.12 * s, cy + 0.3 * s, cx - 0.52 * s, cy + 0.08 * s, cx - 0.52 * s, cy - 0.18 * s);
            cairo_curve_to(cr, cx - 0.52 * s, cy - 0.46 * s, cx - 0.12 * s, cy - 0.58 * s, cx, cy - 0.28 * s);
            cairo_curve_to(cr, cx + 0.12 * s, cy - 0.58 * s, cx + 0.52 * s, cy - 0.46 * s, cx + 0.52 * s, cy - 0.18 * s);
            cairo_curve_to(cr, cx + 0.52 * s, cy + 0.08 * s, cx + 0.12 * s, cy + 0.3 * s, cx, cy + 0.5 * s);
            cairo_close_path(cr);
            break;
        }
        case 2: {  // spade
            cairo_move_to(cr, cx, cy - 0.5 * s);
            cairo_curve_to(cr, cx + 0.1 * s, cy - 0.3 * s, cx + 0.5 * s, cy - 0.14 * s, cx + 0.5 * s, cy + 0.1 * s);
            cairo_curve_to(cr, cx + 0.5 * s, cy + 0.34 * s, cx + 0.16 * s, cy + 0.38 * s, cx + 0.05 * s, cy + 0.2 * s);
            cairo_curve_to(cr, cx + 0.07 * s, cy + 0.36 * s, cx + 0.12 * s, cy + 0.45 * s, cx + 0.2 * s, cy + 0.5 * s);
            cairo_line_to(cr, cx - 0.2 * s, cy + 0.5 * s);
            cairo_curve_to(cr, cx - 0.12 * s, cy + 0.45 * s, cx - 0.07 * s, cy + 0.36 * s, cx - 0.05 * s, cy + 0.2 * s);
            cairo_curve_to(cr, cx - 0.16 * s, cy + 0.38 * s, cx - 0.5 * s, cy + 0.34 * s, cx - 0.5 * s, cy + 0.1 * s);
            cairo_curve_to(cr, cx - 0.5 * s, cy - 0.14 * s, cx - 0.1 * s, cy - 0.3 * s, cx, cy - 0.5 * s);
            cairo_close_path(cr);
            break;
        }
        default: {  // club
            const double r = 0.215 * s;
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy - 0.25 * s, r, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx - 0.25 * s, cy + 0.07 * s, r, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + 0.25 * s, cy + 0.07 * s, r, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy - 0.02 * s, 0.13 * s, 0, 2 * M_PI);
            cairo_move_to(cr, cx - 0.05 * s, cy);
            cairo_curve_to(cr, cx - 0.05 * s, cy + 0.3 * s, cx - 0.12 * s, cy + 0.44 * s, cx - 0.2 * s, cy + 0.5 * s);
            cairo_line_to(cr, cx + 0.2 * s, cy + 0.5 * s);
            cairo_curve_to(cr, cx + 0.12 * s, cy + 0.44 * s, cx + 0.05 * s, cy + 0.3 * s, cx + 0.05 * s, cy);
            cairo_close_path(cr);
            break;
        }
    }
}

Rgb SuitColour(int suit) { return (suit == 0 || suit == 3) ? Hex(0xb8141a) : Hex(0x281a14); }

void Flame(cairo_t* cr, double x, double y, double w, double h, double phase, double alpha, bool glow) {
    const double bend = std::sin(phase * 2 * M_PI) * w * 0.35;
    cairo_save(cr);
    if (glow) Glow(cr, x, y - h * 0.4, h * 0.9, pal::Flame, 0.35 * alpha);
    for (int layer = 0; layer < 3; ++layer) {
        const double k = 1.0 - layer * 0.3;
        const double lw = w * k, lh = h * k;
        const double by = y - layer * h * 0.04;
        cairo_move_to(cr, x + bend * k, by - lh);
        cairo_curve_to(cr, x + lw * 0.2 + bend * 0.5, by - lh * 0.6, x + lw * 0.55, by - lh * 0.3, x + lw * 0.45,
                       by - lh * 0.1);
        cairo_curve_to(cr, x + lw * 0.35, by + lh * 0.05, x - lw * 0.35, by + lh * 0.05, x - lw * 0.45, by - lh * 0.1);
        cairo_curve_to(cr, x - lw * 0.55, by - lh * 0.3, x - lw * 0.2 + bend * 0.5, by - lh * 0.6, x + bend * k,
                       by - lh);
        cairo_close_path(cr);
        static const Rgb colours[3] = {Hex(0xe0501a), Hex(0xffa02a), Hex(0xfff0b8)};
        SetColour(cr, colours[layer], alpha);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_save(cr);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

// Horizontal wood gradient across [x0, x1], lighter in the middle.
static cairo_pattern_t* WoodPattern(double x0, double x1, double light) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    const Rgb dark = Hex(0x3a1e0e), mid = Mix(Hex(0x8a5428), Hex(0xc48a4a), light);
    cairo_pattern_add_color_stop_rgb(p, 0.0, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(p, 0.35, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, mid.r * 1.05, mid.g * 1.05, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, dark.r * 0.8, dark.g * 0.8, dark.b * 0.8);
    return p;
}

void Barrel(cairo_t* cr, double cx, double top, double w, double h, double open, double roll) {
    const double hw = w / 2, endW = hw * 0.82, ry = h * 0.07;
    const double bottom = top + h;
    cairo_save(cr);
    // Body.
    auto body = [&] {
        cairo_move_to(cr, cx - endW, top + ry);
        cairo_curve_to(cr, cx - hw * 1.08, top + h * 0.35, cx - hw * 1.08, top + h * 0.65, cx - endW, bottom - ry);
        cairo_curve_to(cr, cx - endW * 0.6, bottom + ry * 0.9, cx + endW * 0.6, bottom + ry * 0.9, cx + endW,
                       bottom - ry);
        cairo_curve_to(cr, cx + hw * 1.08, top + h * 0.65, cx + hw * 1.08, top + h * 0.35, cx + endW, top + ry);
        cairo_close_path(cr);
    };
    body();
    cairo_pattern_t* p = WoodPattern(cx - hw, cx + hw, 0.4);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_clip(cr);
    // Staves.
    const int staves = 7;
    for (int i = 0; i <= staves; ++i) {
        double a = (i + std::fmod(roll, 1.0)) / staves * M_PI;
        const double sx = cx - std::cos(a) * hw * 1.02;
        cairo_move_to(cr, cx - std::cos(a) * endW, top);
        cairo_curve_to(cr, sx, top + h * 0.35, sx, top + h * 0.65, cx - std::cos(a) * endW, bottom);
        SetColour(cr, Hex(0x2a1408), 0.7);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // Hoops.
    for (double f : {0.16, 0.34, 0.66, 0.84}) {
        const double yy = top + h * f;
        const double bulge = 1.0 + 0.08 * std::sin(f * M_PI);
        cairo_move_to(cr, cx - hw * 1.1, yy);
        cairo_curve_to(cr, cx - hw * 0.5, yy + ry * 1.2 * bulge, cx + hw * 0.5, yy + ry * 1.2 * bulge, cx + hw * 1.1,
                       yy);
        cairo_set_line_width(cr, h * 0.045);
        SetColour(cr, Hex(0x1e1a18));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, h * 0.015);
        SetColour(cr, Hex(0xc09040));
        cairo_stroke(cr);
    }
    cairo_reset_clip(cr);
    // Top.
    cairo_save(cr);
    cairo_translate(cr, cx, top + ry);
    cairo_scale(cr, endW, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    if (open > 0) {
        // Dark inside with a warm glow.
        SetColour(cr, Hex(0x120806));
        cairo_fill(cr);
        Glow(cr, cx, top + ry, endW * 1.2, pal::Flame, 0.45 * open);
        // Lid lifting and tilting off to the right, smaller as it goes back.
        const double shrink = 1 - 0.35 * open;
        cairo_save(cr);
        cairo_translate(cr, cx + open * endW * 0.6, top + ry - open * h * 0.03);
        cairo_rotate(cr, open * 0.5);
        cairo_scale(cr, endW * shrink, ry * (1 + open * 1.2) * shrink);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        p = WoodPattern(cx - endW, cx + endW * 2, 0.7);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        SetColour(cr, Hex(0x2a1408));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else {
        p = WoodPattern(cx - endW, cx + endW, 0.8);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        SetColour(cr, Hex(0x1e1a18));
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        // Bung.
        cairo_arc(cr, cx + endW * 0.35, top + ry, ry * 0.3, 0, 2 * M_PI);
        SetColour(cr, Hex(0x2a1408));
        cairo_fill(cr);
    }
    // Outline.
    body();
    SetColour(cr, Hex(0x1a0c06));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

static void Horn(cairo_t* cr, double bx, double by, double side, double s, Rgb dark) {
    // Curved horn rising from (bx, by) outwards (side = -1 left, +1 right).
    cairo_move_to(cr, bx - side * s * 0.09, by);
    cairo_curve_to(cr, bx + side * s * 0.05, by - s * 0.3, bx + side * s * 0.25, by - s * 0.38, bx + side * s * 0.3,
                   by - s * 0.62);
    cairo_curve_to(cr, bx + side * s * 0.34, by - s * 0.35, bx + side * s * 0.22, by - s * 0.12, bx + side * s * 0.14,
                   by + s * 0.04);
    cairo_close_path(cr);
    FillLinear(cr, bx, by, bx + side * s * 0.3, by - s * 0.6, {{0, {0.95, 0.88, 0.7}}, {1, {0.45, 0.35, 0.22}}}, true);
    SetColour(cr, dark);
    cairo_set_line_width(cr, std::max(0.8, s * 0.02));
    cairo_stroke(cr);
}

void DevilHead(cairo_t* cr, double cx, double cy, double s, const DevilLook& lk) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, lk.Tilt);
    const double lw = std::max(0.8, s * 0.025);
    // Horns behind the head.
    Horn(cr, -s * 0.26, -s * 0.3, -1, s, lk.Dark);
    Horn(cr, s * 0.26, -s * 0.3, 1, s, lk.Dark);
    // Ears.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, side * s * 0.4, -s * 0.1);
        cairo_curve_to(cr, side * s * 0.62, -s * 0.22, side * s * 0.66, -s * 0.28, side * s * 0.68, -s * 0.3);
        cairo_curve_to(cr, side * s * 0.6, -s * 0.05, side * s * 0.55, s * 0.08, side * s * 0.4, s * 0.1);
        cairo_close_path(cr);
        SetColour(cr, Scale(lk.Skin, 0.8));
        cairo_fill_preserve(cr);
        SetColour(cr, lk.Dark);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    // Face: wide at the cheeks, pointed chin.
    auto face = [&] {
        cairo_move_to(cr, 0, -s * 0.46);
        cairo_curve_to(cr, s * 0.3, -s * 0.46, s * 0.44, -s * 0.3, s * 0.44, -s * 0.05);
        cairo_curve_to(cr, s * 0.44, s * 0.22, s * 0.2, s * 0.42, 0, s * 0.5);
        cairo_curve_to(cr, -s * 0.2, s * 0.42, -s * 0.44, s * 0.22, -s * 0.44, -s * 0.05);
        cairo_curve_to(cr, -s * 0.44, -s * 0.3, -s * 0.3, -s * 0.46, 0, -s * 0.46);
        cairo_close_path(cr);
    };
    face();
    const Rgb hi = Mix(lk.Skin, Hex(0xffd0a0), 0.35), lo = Scale(lk.Skin, 0.55);
    FillRadial(cr, -s * 0.12, -s * 0.18, s * 0.05, 0, 0, s * 0.6, {{0, hi}, {0.6, lk.Skin}, {1, lo}}, true);
    SetColour(cr, lk.Dark);
    cairo_set_line_width(cr, lw * 1.3);
    cairo_stroke(cr);
    // Goatee.
    cairo_move_to(cr, -s * 0.1, s * 0.38);
    cairo_curve_to(cr, -s * 0.06, s * 0.55, 0, s * 0.65, s * 0.04, s * 0.72);
    cairo_curve_to(cr, s * 0.06, s * 0.6, s * 0.1, s * 0.5, s * 0.1, s * 0.38);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x24100a));
    cairo_fill(cr);
    // Eyebrows, angry.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, side * s * 0.05, -s * 0.14);
        cairo_curve_to(cr, side * s * 0.15, -s * 0.16, side * s * 0.28, -s * 0.26, side * s * 0.36, -s * 0.3);
        cairo_curve_to(cr, side * s * 0.3, -s * 0.18, side * s * 0.18, -s * 0.1, side * s * 0.06, -s * 0.08);
        cairo_close_path(cr);
        SetColour(cr, Hex(0x24100a));
        cairo_fill(cr);
        // Eye.
        const double ex = side * s * 0.19, ey = -s * 0.04;
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_scale(cr, s * 0.11, s * 0.07);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, Hex(0xffe04a));
        cairo_fill_preserve(cr);
        SetColour(cr, lk.Dark);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, ex + lk.Look * s * 0.05, ey);
        cairo_scale(cr, s * 0.025, s * 0.06);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, Hex(0x140604));
        cairo_fill(cr);
    }
    // Nose.
    cairo_move_to(cr, -s * 0.05, s * 0.1);
    cairo_curve_to(cr, -s * 0.02, s * 0.14, s * 0.02, s * 0.14, s * 0.05, s * 0.1);
    SetColour(cr, lk.Dark);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Grin.
    const double g = lk.Grin;
    cairo_move_to(cr, -s * 0.27, s * 0.18);
    cairo_curve_to(cr, -s * 0.15, s * (0.24 + 0.12 * g), s * 0.15, s * (0.24 + 0.12 * g), s * 0.27, s * 0.18);
    cairo_curve_to(cr, s * 0.15, s * (0.24 + 0.04 * g), -s * 0.15, s * (0.24 + 0.04 * g), -s * 0.27, s * 0.18);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x2a0604));
    cairo_fill_preserve(cr);
    SetColour(cr, lk.Dark);
    cairo_stroke(cr);
    if (g > 0.3) {
        // Fangs.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, side * s * 0.16, s * (0.22 + 0.035 * g));
            cairo_line_to(cr, side * s * 0.12, s * (0.22 + 0.12 * g));
            cairo_line_to(cr, side * s * 0.09, s * (0.23 + 0.035 * g));
            cairo_close_path(cr);
            SetColour(cr, Hex(0xf4ecd8));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void DevilFigure(cairo_t* cr, double cx, double baseY, double h, const DevilLook& lk, double armRaise,
                 double tailPhase) {
    const double s = h * 0.32;  // head width
    const double headCy = baseY - h + s * 0.98;
    const double shoulderY = headCy + s * 0.6;
    const double hipY = baseY - h * 0.3;
    const double lw = std::max(1.0, h * 0.009);
    const Rgb skinLo = Scale(lk.Skin, 0.6);
    auto outlined = [&](double width, Rgb colour) {
        SetColour(cr, lk.Dark);
        cairo_set_line_width(cr, width + 2 * lw);
        cairo_stroke_preserve(cr);
        SetColour(cr, colour);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Cape behind the body.
    cairo_move_to(cr, cx - s * 0.5, shoulderY);
    cairo_curve_to(cr, cx - s * 0.9, shoulderY + h * 0.15, cx - s * 1.0, hipY, cx - s * 0.95, hipY + h * 0.12);
    cairo_curve_to(cr, cx - s * 0.4, hipY + h * 0.08, cx + s * 0.4, hipY + h * 0.08, cx + s * 0.95, hipY + h * 0.12);
    cairo_curve_to(cr, cx + s * 1.0, hipY, cx + s * 0.9, shoulderY + h * 0.15, cx + s * 0.5, shoulderY);
    cairo_close_path(cr);
    FillLinear(cr, cx - s, 0, cx + s, 0, {{0, {0.12, 0.02, 0.02}}, {0.5, {0.3, 0.04, 0.05}}, {1, {0.12, 0.02, 0.02}}}, true);
    SetColour(cr, lk.Dark);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Tail, hanging down on the left and flicking up at its tip.
    const double tw = std::sin(tailPhase * 2 * M_PI) * h * 0.03;
    const double tx = cx - s * 0.9 + tw, ty = baseY - h * 0.14;
    cairo_move_to(cr, cx - s * 0.1, hipY + h * 0.02);
    cairo_curve_to(cr, cx - s * 0.3, hipY + h * 0.25, cx - s * 0.8 + tw, baseY, tx, ty);
    outlined(h * 0.022, lk.Skin);
    cairo_move_to(cr, tx, ty + h * 0.01);
    cairo_line_to(cr, tx - s * 0.14, ty - h * 0.02);
    cairo_line_to(cr, tx + s * 0.02, ty - h * 0.08);
    cairo_line_to(cr, tx + s * 0.1, ty - h * 0.01);
    cairo_close_path(cr);
    SetColour(cr, lk.Skin);
    cairo_fill_preserve(cr);
    SetColour(cr, lk.Dark);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Legs with hooves.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * s * 0.18, hipY);
        cairo_curve_to(cr, cx + side * s * 0.4, hipY + h * 0.12, cx + side * s * 0.2, hipY + h * 0.18,
                       cx + side * s * 0.28, baseY - h * 0.05);
        outlined(h * 0.075, skinLo);
        cairo_move_to(cr, cx + side * s * 0.1, baseY);
        cairo_line_to(cr, cx + side * s * 0.46, baseY);
        cairo_line_to(cr, cx + side * s * 0.4, baseY - h * 0.055);
        cairo_line_to(cr, cx + side * s * 0.16, baseY - h * 0.055);
        cairo_close_path(cr);
        SetColour(cr, Hex(0x1e1410));
        cairo_fill(cr);
    }
    // Body: red chest under a dark waistcoat.
    cairo_move_to(cr, cx - s * 0.5, shoulderY);
    cairo_curve_to(cr, cx - s * 0.2, shoulderY - h * 0.03, cx + s * 0.2, shoulderY - h * 0.03, cx + s * 0.5,
                   shoulderY);
    cairo_curve_to(cr, cx + s * 0.55, shoulderY + h * 0.15, cx + s * 0.38, hipY, cx + s * 0.32, hipY + h * 0.02);
    cairo_line_to(cr, cx - s * 0.32, hipY + h * 0.02);
    cairo_curve_to(cr, cx - s * 0.38, hipY, cx - s * 0.55, shoulderY + h * 0.15, cx - s * 0.5, shoulderY);
    cairo_close_path(cr);
    FillLinear(cr, cx - s * 0.5, 0, cx + s * 0.5, 0, {{0, skinLo}, {0.4, lk.Skin}, {1, skinLo}}, true);
    SetColour(cr, lk.Dark);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * s * 0.48, shoulderY + h * 0.01);
        cairo_curve_to(cr, cx + side * s * 0.53, shoulderY + h * 0.15, cx + side * s * 0.36, hipY,
                       cx + side * s * 0.32, hipY + h * 0.02);
        cairo_line_to(cr, cx + side * s * 0.05, hipY + h * 0.02);
        cairo_line_to(cr, cx + side * s * 0.12, shoulderY + h * 0.02);
        cairo_close_path(cr);
        SetColour(cr, Hex(0x241410));
        cairo_fill(cr);
        for (int b = 0; b < 3; ++b) {
            cairo_arc(cr, cx + side * s * 0.09, shoulderY + h * (0.06 + 0.05 * b), h * 0.009, 0, 2 * M_PI);
            SetColour(cr, pal::Gold);
            cairo_fill(cr);
        }
    }
    // Belt.
    cairo_rectangle(cr, cx - s * 0.34, hipY - h * 0.02, s * 0.68, h * 0.035);
    SetColour(cr, Hex(0x140a08));
    cairo_fill(cr);
    RoundedRect(cr, cx - s * 0.07, hipY - h * 0.025, s * 0.14, h * 0.045, 1.5);
    SetColour(cr, pal::Gold);
    cairo_fill(cr);
    // Arms: the left one raised by `armRaise`, the right one holding a
    // pitchfork upright.
    for (int side : {-1, 1}) {
        const double raise = side < 0 ? armRaise : 0.2 * armRaise;
        const double sx = cx + side * s * 0.48, sy = shoulderY + h * 0.02;
        const double ex = cx + side * s * 0.82, ey = shoulderY + h * (0.13 - 0.1 * raise);
        const double hx = cx + side * s * (0.8 + 0.1 * raise), hy = shoulderY + h * (0.24 - 0.36 * raise);
        if (side > 0) {
            // Pitchfork behind the hand.
            const double top = hy - h * 0.3, bottom = hy + h * 0.2;
            cairo_move_to(cr, hx, bottom);
            cairo_line_to(cr, hx, top + h * 0.04);
            outlined(h * 0.014, Hex(0x6a4020));
            cairo_move_to(cr, hx - s * 0.16, top);
            cairo_line_to(cr, hx - s * 0.16, top + h * 0.04);
            cairo_curve_to(cr, hx - s * 0.16, top + h * 0.07, hx + s * 0.16, top + h * 0.07, hx + s * 0.16,
                           top + h * 0.04);
            cairo_line_to(cr, hx + s * 0.16, top);
            cairo_move_to(cr, hx, top - h * 0.01);
            cairo_line_to(cr, hx, top + h * 0.06);
            outlined(h * 0.012, pal::Gold);
        }
        cairo_move_to(cr, sx, sy);
        cairo_curve_to(cr, ex, ey - h * 0.04, ex, ey, hx, hy);
        outlined(h * 0.06, lk.Skin);
        cairo_arc(cr, hx, hy, h * 0.036, 0, 2 * M_PI);
        SetColour(cr, lk.Skin);
        cairo_fill_preserve(cr);
        SetColour(cr, lk.Dark);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    DevilHead(cr, cx, headCy, s, lk);
}

}  // namespace korvath::gen::scenes

namespace korvath::gen::scenes {

bool Embed(cairo_t* cr, ImageList list, int index, bool (*painter)(Canvas&), double x, double y, double w, double h) {
    const PictureInfo& info = PictureAt(list, index);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, info.Width, info.Height);
    cairo_t* sc = cairo_create(s);
    Canvas c{sc, info.Width, info.Height, list, index, info};
    const bool ok = painter(c);
    cairo_destroy(sc);
    cairo_surface_flush(s);
    if (ok) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, w / info.Width, h / info.Height);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(s);
    return ok;
}

void PaintFinished(cairo_t* cr, ImageList list, int index, int x, int y) {
    cairo_surface_t* painted = PaintItem(list, index);
    const Image img = Finish(painted, PictureAt(list, index));
    cairo_surface_destroy(painted);
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.Width, img.Height);
    unsigned char* data = cairo_image_surface_get_data(src);
    const int stride = cairo_image_surface_get_stride(src);
    for (int row = 0; row < img.Height; ++row)
        std::copy_n(img.Rgb.begin() + static_cast<std::ptrdiff_t>(row) * img.Width, img.Width,
                    reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride));
    cairo_surface_mark_dirty(src);
    cairo_save(cr);
    cairo_set_source_surface(cr, src, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(src);
}

}  // namespace korvath::gen::scenes

namespace korvath::gen::scenes {

void Smoke(cairo_t* cr, double cx, double cy, double r, uint32_t seed, Rgb colour) {
    cairo_save(cr);
    const int n = 9;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            const double a = i * 2 * M_PI / n + Hash(i, 0, seed) * 0.6;
            const double d = r * (0.35 + 0.3 * Hash(i, 1, seed));
            const double pr = r * (0.35 + 0.2 * Hash(i, 2, seed)) * (pass ? 0.75 : 1.0);
            const double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d * 0.8;
            cairo_arc(cr, x - (pass ? pr * 0.15 : 0), y - (pass ? pr * 0.2 : 0), pr, 0, 2 * M_PI);
            SetColour(cr, pass ? Mix(colour, Hex(0xf0e8e0), 0.35) : Scale(colour, 0.7));
            cairo_fill(cr);
        }
    cairo_arc(cr, cx, cy, r * 0.45, 0, 2 * M_PI);
    SetColour(cr, Mix(colour, Hex(0xf0e8e0), 0.2));
    cairo_fill(cr);
    cairo_restore(cr);
}

void Coins(cairo_t* cr, double cx, double cy, double w, int count, uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        const double t = (i + 0.5) / count;
        const double x = cx + (Hash(i, 0, seed) - 0.5) * w * (1.0 - 0.5 * t);
        const double y = cy - t * w * 0.25 + Hash(i, 1, seed) * 3;
        const double r = w * 0.09;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, r, r * 0.55);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, Mix(pal::Gold, pal::PaleGold, Hash(i, 2, seed)));
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x7a4a10));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

void Sparkle(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * 0.1, cy - r * 0.1, cx + r * 0.1, cy - r * 0.1, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.1, cy + r * 0.1, cx + r * 0.1, cy + r * 0.1, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.1, cy + r * 0.1, cx - r * 0.1, cy + r * 0.1, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.1, cy - r * 0.1, cx - r * 0.1, cy - r * 0.1, cx, cy - r);
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
}

}  // namespace korvath::gen::scenes
