#include "tools/assetgen/ArtReels.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace korvath::gen::art {

// ---------------------------------------------------------------- helpers

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, double f) { return {std::min(1.0, a.r * f), std::min(1.0, a.g * f), std::min(1.0, a.b * f)}; }

void Fill(cairo_t* cr, Rgb c, double a) {
    SetColour(cr, c, a);
    cairo_fill_preserve(cr);
}

void Stroke(cairo_t* cr, Rgb c, double width) {
    SetColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

static void FillPattern(cairo_t* cr, cairo_pattern_t* p, std::initializer_list<std::pair<double, Rgb>> stops) {
    for (const auto& [t, c] : stops) cairo_pattern_add_color_stop_rgb(p, t, c.r, c.g, c.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void LinearV(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, Rgb>> stops) {
    FillPattern(cr, cairo_pattern_create_linear(0, y0, 0, y1), stops);
}
void LinearH(cairo_t* cr, double x0, double x1, std::initializer_list<std::pair<double, Rgb>> stops) {
    FillPattern(cr, cairo_pattern_create_linear(x0, 0, x1, 0), stops);
}
void Radial(cairo_t* cr, double cx, double cy, double r, std::initializer_list<std::pair<double, Rgb>> stops) {
    FillPattern(cr, cairo_pattern_create_radial(cx, cy, 0, cx, cy, r), stops);
}

double Noise(uint32_t a, uint32_t b, uint32_t seed) {
    uint32_t h = a * 374761393u + b * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0xffffff);
}

PangoLayout* Layout(cairo_t* cr, const char* font, const char* text) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text, -1);
    return layout;
}

InkBox InkOf(cairo_t* cr, const char* font, const char* text) {
    PangoLayout* layout = Layout(cr, font, text);
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    g_object_unref(layout);
    return {ink.x / double(PANGO_SCALE), ink.y / double(PANGO_SCALE), ink.width / double(PANGO_SCALE),
            ink.height / double(PANGO_SCALE)};
}

void TextPath(cairo_t* cr, const char* text, const char* font, double cx, double cy, double sx, double sy) {
    const InkBox ink = InkOf(cr, font, text);
    const double ix = ink.x, iy = ink.y, iw = ink.w, ih = ink.h;
    PangoLayout* layout = Layout(cr, font, text);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, -(ix + iw / 2), -(iy + ih / 2));
    cairo_move_to(cr, 0, 0);
    pango_cairo_layout_path(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

void TextFit(cairo_t* cr, const char* text, const char* font, double cx, double cy, double tw, double th) {
    const InkBox ink = InkOf(cr, font, text);
    TextPath(cr, text, font, cx, cy, tw / ink.w, th / ink.h);
}

void GoldText(cairo_t* cr, const char* text, const char* font, double cx, double cy, double outline,
              Rgb outlineColour) {
    cairo_new_path(cr);
    TextPath(cr, text, font, cx, cy);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    if (outline > 0) Stroke(cr, outlineColour, outline * 2);
    LinearV(cr, y0, y1, {{0, Hex(0xfff2c0)}, {0.45, Hex(0xf0c050)}, {0.55, Hex(0xd89a30)}, {1, Hex(0x9a5a14)}});
    cairo_new_path(cr);
}

void FlamePath(cairo_t* cr, double x, double y, double w, double h, double lean) {
    cairo_move_to(cr, x - w, y);
    cairo_curve_to(cr, x - w * 1.1, y - h * 0.45, x - w * 0.2 + lean * 0.4, y - h * 0.6, x + lean, y - h);
    cairo_curve_to(cr, x + w * 0.3 + lean * 0.4, y - h * 0.6, x + w * 1.1, y - h * 0.45, x + w, y);
    cairo_curve_to(cr, x + w * 0.8, y + w * 0.9, x - w * 0.8, y + w * 0.9, x - w, y);
    cairo_close_path(cr);
}

void Flame(cairo_t* cr, double x, double y, double w, double h, double lean) {
    cairo_new_path(cr);
    FlamePath(cr, x, y, w, h, lean);
    LinearV(cr, y - h, y + w, {{0, Hex(0xc0200c)}, {0.35, Hex(0xff7a18)}, {0.8, Hex(0xffc040)}, {1, Hex(0xffe890)}});
    cairo_new_path(cr);
    FlamePath(cr, x + lean * 0.1, y, w * 0.5, h * 0.55, lean * 0.5);
    LinearV(cr, y - h * 0.55, y + w * 0.5, {{0, Hex(0xffb030)}, {0.6, Hex(0xffe890)}, {1, Hex(0xfff6d0)}});
    cairo_new_path(cr);
}

Rgb LineColour(int j) {
    static const unsigned k[9] = {0xff3a2a, 0xffd83a, 0x3ae05a, 0x38d0ff, 0xff50d2,
                                  0xff8c1a, 0xb4ff3c, 0xb27cff, 0xff9a9a};
    return Hex(k[j % 9]);
}

// ------------------------------------------------------------- images

Image GetImage(cairo_t* cr) {
    cairo_surface_t* s = cairo_get_target(cr);
    cairo_surface_flush(s);
    Image img;
    img.w = cairo_image_surface_get_width(s);
    img.h = cairo_image_surface_get_height(s);
    img.px.resize(size_t(img.w) * img.h);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < img.h; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(data + y * stride), img.w, img.px.begin() + size_t(y) * img.w);
    return img;
}

void PutImage(cairo_t* cr, const Image& img, int x, int y) {
    cairo_surface_t* s = cairo_get_target(cr);
    cairo_surface_flush(s);
    const int W = cairo_image_surface_get_width(s), H = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int j = 0; j < img.h; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= H) continue;
        auto* row = reinterpret_cast<uint32_t*>(data + ty * stride);
        for (int i = 0; i < img.w; ++i) {
            const int tx = x + i;
            if (tx >= 0 && tx < W) row[tx] = img.px[size_t(j) * img.w + i];
        }
    }
    cairo_surface_mark_dirty(s);
}

// -------------------------------------------------------------- cylinder

constexpr double kRadius = 132.0;

double StripAt(double y) {
    const double t = std::clamp((y - 130.0) / kRadius, -1.0, 1.0);
    return kRadius * std::asin(t);
}

double ReelShade(double y) {
    const double t = std::clamp((y - 130.0) / kRadius, -1.0, 1.0);
    return 0.52 + 0.48 * std::sqrt(1 - t * t);
}

void ReelBackgroundPixel(double x, double y, double& r, double& g, double& b) {
    const double fx = 0.80 + 0.20 * std::sin(M_PI * std::clamp(x / 98.0, 0.0, 1.0));
    const double f = fx * ReelShade(y);
    // faint fibres of the parchment, constant along the strip direction
    const double n = 0.97 + 0.03 * Noise(uint32_t(x), uint32_t(y / 3), 7);
    r = 0.965 * f * n;
    g = 0.905 * f * n;
    b = 0.760 * f * n;
}

// ---------------------------------------------------------------- symbols

namespace {

const Rgb kInk = Hex(0x2a1206);

void GoldFill(cairo_t* cr, double y0, double y1) {
    LinearV(cr, y0, y1, {{0, Hex(0xfff0b0)}, {0.35, Hex(0xf2c24c)}, {0.6, Hex(0xc98a22)}, {1, Hex(0x8a5210)}});
}
void GoldFillH(cairo_t* cr, double x0, double x1) {
    LinearH(cr, x0, x1,
            {{0, Hex(0x8a5210)}, {0.3, Hex(0xf2c24c)}, {0.45, Hex(0xfff0b0)}, {0.7, Hex(0xd8a030)}, {1, Hex(0x7a4408)}});
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// A label plate with text across a symbol.
void Ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb a, Rgb b, const char* text, double tw,
            double th) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y);
    cairo_line_to(cr, x + w - 5, y + h / 2);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_line_to(cr, x + 5, y + h / 2);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3);
    LinearV(cr, y, y + h, {{0, a}, {1, b}});
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Hex(0xf2c24c));
    cairo_stroke(cr);
    cairo_new_path(cr);
    // text scaled into the plate
    TextFit(cr, text, "DejaVu Sans Bold 40", x + w / 2, y + h / 2, tw, th);
    Stroke(cr, Hex(0x2a0a04), 2.4);
    LinearV(cr, y + (h - th) / 2, y + (h + th) / 2, {{0, Hex(0xfff4c8)}, {0.5, Hex(0xf6c850)}, {1, Hex(0xc0801c)}});
    cairo_new_path(cr);
}

// 0: the wild, a blazing sun with WILD across.
void SymWild(cairo_t* cr) {
    const double cx = 49, cy = 52;
    cairo_new_path(cr);
    const int n = 16;
    for (int i = 0; i <= n * 2; ++i) {
        const double a = M_PI * i / n - M_PI / 2;
        const double r = (i % 2 == 0) ? 47 : 34;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a) * 1.04;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else {
            const double am = a - M_PI / (2 * n);
            const double rm = 41;
            cairo_curve_to(cr, cx + rm * std::cos(am - 0.05), cy + rm * std::sin(am - 0.05), cx + rm * std::cos(am + 0.05),
                           cy + rm * std::sin(am + 0.05), x, y);
        }
    }
    cairo_close_path(cr);
    Stroke(cr, Hex(0x4a0806), 3);
    Radial(cr, cx, cy, 50, {{0, Hex(0xfff0a0)}, {0.5, Hex(0xffb030)}, {0.75, Hex(0xff6a14)}, {1, Hex(0xc01808)}});
    cairo_new_path(cr);
    Ellipse(cr, cx, cy, 33, 33);
    Stroke(cr, Hex(0x3a0604), 3);
    Radial(cr, cx, cy - 8, 38, {{0, Hex(0xb01c12)}, {0.7, Hex(0x6a0c08)}, {1, Hex(0x3a0604)}});
    cairo_set_line_width(cr, 1.6);
    SetColour(cr, Hex(0xf6c850));
    cairo_stroke(cr);
    TextFit(cr, "WILD", "DejaVu Serif Bold 40", cx, cy + 1, 62, 24);
    Stroke(cr, Hex(0x2a0604), 3);
    LinearV(cr, cy - 12, cy + 13, {{0, Hex(0xfff4c8)}, {0.5, Hex(0xf6c850)}, {1, Hex(0xc0801c)}});
    cairo_new_path(cr);
}

// 1: a blue steel horseshoe with gold nails.
void SymHorseshoe(cairo_t* cr) {
    const double cx = 49, cy = 46;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 30, -M_PI * 0.2, M_PI * 1.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_path_t* path = cairo_copy_path(cr);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 23);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_stroke(cr);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, 18);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 8, cy + 10, 4, cx, cy, 44);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 0.9, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.45, 0.58, 0.82);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.18, 0.24, 0.42);
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    // highlight groove
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, 4);
    SetColour(cr, Hex(0x24304e));
    cairo_stroke(cr);
    cairo_path_destroy(path);
    // nails
    for (int i = 0; i < 7; ++i) {
        const double ang = M_PI * (-0.1 + i * 0.2);
        const double x = cx + 30 * std::cos(ang), y = cy + 30 * std::sin(ang);
        cairo_new_path(cr);
        Ellipse(cr, x, y, 3.2, 3.2);
        Stroke(cr, kInk, 1.5);
        Radial(cr, x - 1, y - 1, 4, {{0, Hex(0xfff0b0)}, {1, Hex(0xc08a22)}});
    }
    cairo_new_path(cr);
    // sparkle
    cairo_move_to(cr, 76, 16);
    cairo_line_to(cr, 78, 23);
    cairo_line_to(cr, 85, 25);
    cairo_line_to(cr, 78, 27);
    cairo_line_to(cr, 76, 34);
    cairo_line_to(cr, 74, 27);
    cairo_line_to(cr, 67, 25);
    cairo_line_to(cr, 74, 23);
    cairo_close_path(cr);
    Fill(cr, Hex(0xfff4c8));
    cairo_new_path(cr);
}

// 2: a pair of red dice.
void Die(cairo_t* cr, double cx, double cy, double size, double angle, int pips) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    const double h = size / 2;
    cairo_new_path(cr);
    RoundedRect(cr, -h, -h, size, size, size * 0.18);
    Stroke(cr, kInk, 3);
    Radial(cr, -h * 0.4, -h * 0.5, size, {{0, Hex(0xff6a4a)}, {0.5, Hex(0xd02418)}, {1, Hex(0x6a0806)}});
    cairo_new_path(cr);
    static const int layout[7][6][2] = {{},
                                        {{0, 0}},
                                        {{-1, -1}, {1, 1}},
                                        {{-1, -1}, {0, 0}, {1, 1}},
                                        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
                                        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
                                        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
    for (int i = 0; i < pips; ++i) {
        cairo_new_path(cr);
        Ellipse(cr, layout[pips][i][0] * h * 0.52, layout[pips][i][1] * h * 0.52, size * 0.09, size * 0.09);
        Fill(cr, Hex(0xfffdf0));
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void SymDice(cairo_t* cr) {
    Die(cr, 64, 36, 36, 0.35, 3);
    Die(cr, 38, 64, 44, -0.22, 5);
}

// 3: a wooden tankard with foam.
void SymTankard(cairo_t* cr) {
    // handle
    cairo_new_path(cr);
    cairo_move_to(cr, 70, 40);
    cairo_curve_to(cr, 94, 40, 94, 78, 70, 76);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 7);
    SetColour(cr, Hex(0x9aa0a8));
    cairo_stroke(cr);
    // body
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 28);
    cairo_line_to(cr, 74, 28);
    cairo_line_to(cr, 70, 94);
    cairo_line_to(cr, 22, 94);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3);
    LinearH(cr, 18, 74, {{0, Hex(0x5a3014)}, {0.35, Hex(0xb87838)}, {0.5, Hex(0xd09050)}, {1, Hex(0x4a2410)}});
    cairo_new_path(cr);
    for (int i = 1; i < 5; ++i) {
        const double x0 = 18 + 56 * i / 5.0, x1 = 22 + 48 * i / 5.0;
        cairo_move_to(cr, x0, 30);
        cairo_line_to(cr, x1, 92);
    }
    SetColour(cr, Hex(0x3a1c0a));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (double y : {38.0, 84.0}) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 17, y - 4, 58, 8);
        Stroke(cr, kInk, 2);
        LinearV(cr, y - 4, y + 4, {{0, Hex(0xe0e4ea)}, {0.5, Hex(0x9098a4)}, {1, Hex(0x50545c)}});
    }
    // foam
    cairo_new_path(cr);
    const double bubbles[][3] = {{22, 24, 9}, {34, 18, 11}, {48, 16, 11}, {62, 20, 10}, {72, 26, 8}, {28, 30, 7},
                                 {70, 33, 6}};
    for (const auto& b : bubbles) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, b[0], b[1], b[2], 0, 2 * M_PI);
    }
    cairo_save(cr);
    cairo_set_line_width(cr, 5);
    SetColour(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    SetColour(cr, Hex(0xfff8e0));
    cairo_fill(cr);
    for (const auto& b : bubbles) {
        cairo_new_path(cr);
        cairo_arc(cr, b[0] + 1, b[1] + 2, b[2] - 2, 0, 2 * M_PI);
        Radial(cr, b[0] - 2, b[1] - 3, b[2] + 3, {{0, Hex(0xfffdf0)}, {0.7, Hex(0xfff4d0)}, {1, Hex(0xe8d8a8)}});
    }
    // drip
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 30);
    cairo_curve_to(cr, 24, 44, 30, 44, 30, 30);
    Fill(cr, Hex(0xfff4d0));
    cairo_new_path(cr);
}

// 4: a skull over crossed bones.
void Bone(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    const double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
    const double nx = -dy / l * 4.5, ny = dx / l * 4.5;
    for (int e = 0; e < 2; ++e) {
        const double x = e ? x1 : x0, y = e ? y1 : y0;
        cairo_new_path(cr);
        Ellipse(cr, x + nx, y + ny, 6.5, 6.5);
        Ellipse(cr, x - nx, y - ny, 6.5, 6.5);
        Stroke(cr, kInk, 3);
        Fill(cr, Hex(0xe6d6b0));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, Hex(0xe6d6b0));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
}

void SymSkull(cairo_t* cr) {
    Bone(cr, 14, 20, 84, 92);
    Bone(cr, 84, 20, 14, 92);
    cairo_new_path(cr);
    // cranium and jaw in one path
    cairo_arc(cr, 49, 42, 29, M_PI * 0.82, M_PI * 2.18);
    cairo_curve_to(cr, 76, 62, 66, 64, 66, 70);
    cairo_line_to(cr, 64, 82);
    cairo_curve_to(cr, 58, 88, 40, 88, 34, 82);
    cairo_line_to(cr, 32, 70);
    cairo_curve_to(cr, 32, 64, 22, 62, 22, 56);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3.5);
    Radial(cr, 42, 32, 52, {{0, Hex(0xfff6e0)}, {0.5, Hex(0xe2d0a4)}, {1, Hex(0x9a8050)}});
    cairo_new_path(cr);
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        Ellipse(cr, 49 + e * 12, 50, 9, 8);
        Fill(cr, Hex(0x1a0806));
        cairo_new_path(cr);
        Ellipse(cr, 49 + e * 12, 51, 3.5, 3.5);
        Radial(cr, 49 + e * 12, 51, 4, {{0, Hex(0xffe060)}, {1, Hex(0xe02010)}});
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 49, 58);
    cairo_line_to(cr, 45, 66);
    cairo_line_to(cr, 53, 66);
    cairo_close_path(cr);
    Fill(cr, Hex(0x1a0806));
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, 38.5 + i * 4.6, 72, 3.2, 8);
    }
    Fill(cr, Hex(0x3a2410));
    cairo_new_path(cr);
}

// 5: a green potion flask.
void SymPotion(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 41, 14);
    cairo_line_to(cr, 41, 38);
    cairo_arc_negative(cr, 49, 64, 29, -M_PI / 2 - 0.28, -M_PI / 2 + 0.28 + 2 * M_PI);
    cairo_line_to(cr, 57, 14);
    cairo_close_path(cr);
    Stroke(cr, Hex(0x0a2a0a), 3.5);
    Radial(cr, 40, 52, 40, {{0, Hex(0xb8ffb0)}, {0.3, Hex(0x52e060)}, {0.8, Hex(0x14802a)}, {1, Hex(0x063a14)}});
    cairo_new_path(cr);
    // empty glass above the liquid
    cairo_move_to(cr, 42.5, 15);
    cairo_line_to(cr, 42.5, 39);
    cairo_line_to(cr, 55.5, 39);
    cairo_line_to(cr, 55.5, 15);
    cairo_close_path(cr);
    Fill(cr, Hex(0xc8e8d0));
    cairo_new_path(cr);
    // bubbles
    const double b[][3] = {{40, 60, 3.5}, {56, 72, 2.5}, {48, 80, 4}, {60, 56, 2}, {38, 78, 2}};
    for (const auto& q : b) {
        cairo_new_path(cr);
        Ellipse(cr, q[0], q[1], q[2], q[2]);
        SetColour(cr, Hex(0xd8ffd0));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // highlight
    cairo_new_path(cr);
    cairo_arc(cr, 49, 64, 22, M_PI * 1.05, M_PI * 1.4);
    SetColour(cr, Hex(0xfffdf0));
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // cork and rim
    cairo_new_path(cr);
    RoundedRect(cr, 40, 4, 18, 13, 3);
    Stroke(cr, kInk, 2.5);
    LinearH(cr, 40, 58, {{0, Hex(0x6a3a14)}, {0.5, Hex(0xc08850)}, {1, Hex(0x5a2c10)}});
    cairo_new_path(cr);
    RoundedRect(cr, 37, 15, 24, 5, 2);
    Stroke(cr, kInk, 2);
    LinearH(cr, 37, 61, {{0, Hex(0x2a6a34)}, {0.5, Hex(0x9ae0a0)}, {1, Hex(0x1a4a20)}});
    cairo_new_path(cr);
}

// 6: the top symbol, the devil's head in gold on a ruby medallion.
void SymDevilGold(cairo_t* cr) {
    const double cx = 49;
    // medallion
    cairo_new_path(cr);
    Ellipse(cr, cx, 56, 40, 40);
    Stroke(cr, kInk, 3);
    Radial(cr, cx, 50, 44, {{0, Hex(0xff4a20)}, {0.55, Hex(0xa8120c)}, {1, Hex(0x4a0604)}});
    cairo_set_line_width(cr, 5);
    cairo_pattern_t* ring = cairo_pattern_create_linear(0, 16, 0, 96);
    cairo_pattern_add_color_stop_rgb(ring, 0, 1, 0.94, 0.7);
    cairo_pattern_add_color_stop_rgb(ring, 0.5, 0.85, 0.6, 0.18);
    cairo_pattern_add_color_stop_rgb(ring, 1, 0.5, 0.3, 0.05);
    cairo_set_source(cr, ring);
    cairo_stroke(cr);
    cairo_pattern_destroy(ring);
    // horns
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + e * 12, 34);
        cairo_curve_to(cr, cx + e * 24, 30, cx + e * 38, 20, cx + e * 40, 3);
        cairo_curve_to(cr, cx + e * 44, 24, cx + e * 34, 42, cx + e * 22, 46);
        cairo_close_path(cr);
        Stroke(cr, kInk, 3);
        GoldFillH(cr, cx + e * 10, cx + e * 44);
    }
    // ears
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + e * 19, 48);
        cairo_line_to(cr, cx + e * 36, 40);
        cairo_line_to(cr, cx + e * 22, 62);
        cairo_close_path(cr);
        Stroke(cr, kInk, 2.5);
        GoldFill(cr, 40, 62);
    }
    // face with pointed beard
    cairo_new_path(cr);
    cairo_move_to(cr, cx, 30);
    cairo_curve_to(cr, cx + 18, 30, cx + 24, 42, cx + 22, 58);
    cairo_curve_to(cr, cx + 20, 72, cx + 10, 80, cx, 96);
    cairo_curve_to(cr, cx - 10, 80, cx - 20, 72, cx - 22, 58);
    cairo_curve_to(cr, cx - 24, 42, cx - 18, 30, cx, 30);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3);
    Radial(cr, cx - 6, 44, 46, {{0, Hex(0xfff6c8)}, {0.35, Hex(0xf6cc58)}, {0.75, Hex(0xc88a20)}, {1, Hex(0x7a4a0c)}});
    cairo_new_path(cr);
    // brows
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + e * 3, 48);
        cairo_line_to(cr, cx + e * 19, 42);
        cairo_line_to(cr, cx + e * 18, 46);
        cairo_line_to(cr, cx + e * 4, 51);
        cairo_close_path(cr);
        Fill(cr, Hex(0x5a3008));
    }
    // eyes (rubies)
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + e * 5, 53);
        cairo_line_to(cr, cx + e * 17, 49);
        cairo_line_to(cr, cx + e * 14, 56);
        cairo_close_path(cr);
        Stroke(cr, kInk, 1.5);
        Radial(cr, cx + e * 11, 52, 7, {{0, Hex(0xffe0a0)}, {0.4, Hex(0xff3020)}, {1, Hex(0x8a0808)}});
    }
    // nose and grin
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 3, 64);
    cairo_line_to(cr, cx, 58);
    cairo_line_to(cr, cx + 3, 64);
    SetColour(cr, Hex(0x6a3a08));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 13, 68);
    cairo_curve_to(cr, cx - 6, 76, cx + 6, 76, cx + 13, 68);
    cairo_curve_to(cr, cx + 6, 72, cx - 6, 72, cx - 13, 68);
    cairo_close_path(cr);
    Fill(cr, Hex(0x3a0804));
    cairo_new_path(cr);
    // beard lines
    cairo_move_to(cr, cx - 4, 80);
    cairo_line_to(cr, cx, 91);
    cairo_line_to(cr, cx + 4, 80);
    SetColour(cr, Hex(0x8a5610));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // sparkles
    for (const auto& s : {std::array<double, 3>{20, 86, 5}, std::array<double, 3>{82, 80, 4}}) {
        cairo_new_path(cr);
        cairo_move_to(cr, s[0], s[1] - s[2]);
        cairo_line_to(cr, s[0] + s[2] * 0.25, s[1] - s[2] * 0.25);
        cairo_line_to(cr, s[0] + s[2], s[1]);
        cairo_line_to(cr, s[0] + s[2] * 0.25, s[1] + s[2] * 0.25);
        cairo_line_to(cr, s[0], s[1] + s[2]);
        cairo_line_to(cr, s[0] - s[2] * 0.25, s[1] + s[2] * 0.25);
        cairo_line_to(cr, s[0] - s[2], s[1]);
        cairo_line_to(cr, s[0] - s[2] * 0.25, s[1] - s[2] * 0.25);
        cairo_close_path(cr);
        Fill(cr, Hex(0xfff8d8));
    }
    cairo_new_path(cr);
}

// 7: a golden goblet of wine with a ruby.
void SymGoblet(cairo_t* cr) {
    // bowl
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 14);
    cairo_curve_to(cr, 18, 46, 30, 58, 49, 58);
    cairo_curve_to(cr, 68, 58, 80, 46, 80, 14);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3);
    GoldFillH(cr, 18, 80);
    cairo_new_path(cr);
    // wine surface
    Ellipse(cr, 49, 14, 31, 6);
    Stroke(cr, kInk, 2.5);
    Radial(cr, 44, 13, 30, {{0, Hex(0xe03040)}, {1, Hex(0x500818)}});
    cairo_new_path(cr);
    // stem, knot, foot
    cairo_move_to(cr, 44, 57);
    cairo_line_to(cr, 54, 57);
    cairo_line_to(cr, 52, 82);
    cairo_line_to(cr, 46, 82);
    cairo_close_path(cr);
    Stroke(cr, kInk, 2.5);
    GoldFillH(cr, 44, 54);
    cairo_new_path(cr);
    Ellipse(cr, 49, 68, 8, 5);
    Stroke(cr, kInk, 2.5);
    GoldFillH(cr, 41, 57);
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 94);
    cairo_curve_to(cr, 28, 84, 40, 80, 49, 80);
    cairo_curve_to(cr, 58, 80, 70, 84, 74, 94);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3);
    GoldFillH(cr, 24, 74);
    cairo_new_path(cr);
    // ruby and rim band
    cairo_move_to(cr, 49, 28);
    cairo_line_to(cr, 57, 36);
    cairo_line_to(cr, 49, 44);
    cairo_line_to(cr, 41, 36);
    cairo_close_path(cr);
    Stroke(cr, kInk, 2);
    Radial(cr, 47, 33, 10, {{0, Hex(0xffb0b0)}, {0.4, Hex(0xf02030)}, {1, Hex(0x700010)}});
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        Ellipse(cr, 49 + e * 18, 32, 3, 3);
        Stroke(cr, kInk, 1.5);
        Radial(cr, 48 + e * 18, 31, 4, {{0, Hex(0xc0ffc0)}, {1, Hex(0x108030)}});
    }
    cairo_new_path(cr);
    // drops of wine
    cairo_move_to(cr, 24, 18);
    cairo_curve_to(cr, 22, 26, 28, 26, 27, 18);
    Fill(cr, Hex(0xa01020));
    cairo_new_path(cr);
}

// 8: the devil's pitchfork, dark iron with glowing tips.
void SymTrident(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 50, 56);
    cairo_rotate(cr, 0.62);
    cairo_scale(cr, 1.08, 1.08);
    auto body = [&](double grow) {
        cairo_new_path(cr);
        cairo_rectangle(cr, -3.5 - grow, -18, 7 + grow * 2, 58 + grow);
        // crossbar and side prongs
        cairo_move_to(cr, -20 - grow, -44 - grow);
        cairo_curve_to(cr, -22 - grow, -20, -12, -14 + grow, 0, -14 + grow);
        cairo_curve_to(cr, 12, -14 + grow, 22 + grow, -20, 20 + grow, -44 - grow);
        cairo_line_to(cr, 14 - grow, -30);
        cairo_curve_to(cr, 12, -22 + grow, -12, -22 + grow, -14 + grow, -30);
        cairo_close_path(cr);
        // middle prong
        cairo_move_to(cr, -4 - grow, -18);
        cairo_line_to(cr, -4 - grow, -40);
        cairo_line_to(cr, 0, -52 - grow * 1.5);
        cairo_line_to(cr, 4 + grow, -40);
        cairo_line_to(cr, 4 + grow, -18);
        cairo_close_path(cr);
    };
    // a hot glow around the iron
    body(5.0);
    LinearV(cr, -60, 50, {{0, Hex(0xffe070)}, {0.3, Hex(0xff8a1e)}, {1, Hex(0xc02010)}});
    cairo_new_path(cr);
    body(2.2);
    SetColour(cr, kInk);
    cairo_fill(cr);
    body(0);
    LinearH(cr, -20, 20, {{0, Hex(0x2a2228)}, {0.45, Hex(0x8a7a80)}, {0.55, Hex(0x5a4a50)}, {1, Hex(0x1a1418)}});
    cairo_new_path(cr);
    // glowing tips
    for (const auto& t : {std::array<double, 2>{-20, -44}, std::array<double, 2>{20, -44}, std::array<double, 2>{0, -52}}) {
        cairo_new_path(cr);
        Ellipse(cr, t[0], t[1] + 5, 3.5, 6);
        Radial(cr, t[0], t[1] + 4, 7, {{0, Hex(0xfff0a0)}, {0.6, Hex(0xff8a1e)}, {1, Hex(0xc02010)}});
    }
    // gold bands
    for (double y : {-16.0, 30.0}) {
        cairo_new_path(cr);
        cairo_rectangle(cr, -5.5, y, 11, 5);
        Stroke(cr, kInk, 1.5);
        GoldFill(cr, y, y + 5);
    }
    // butt
    cairo_new_path(cr);
    Ellipse(cr, 0, 42, 6.5, 6.5);
    Stroke(cr, kInk, 2);
    GoldFill(cr, 36, 48);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// 9: the bonus barrel.
void SymBarrel(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 26, 8);
    cairo_line_to(cr, 72, 8);
    cairo_curve_to(cr, 88, 30, 88, 74, 72, 96);
    cairo_line_to(cr, 26, 96);
    cairo_curve_to(cr, 10, 74, 10, 30, 26, 8);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3);
    LinearH(cr, 12, 86, {{0, Hex(0x4a2208)}, {0.3, Hex(0xb06a2a)}, {0.45, Hex(0xd89048)}, {1, Hex(0x3a1806)}});
    cairo_new_path(cr);
    for (int i = 1; i < 6; ++i) {
        const double t = i / 6.0;
        const double xt = 26 + 46 * t, xm = 14 + 70 * t;
        cairo_move_to(cr, xt, 9);
        cairo_curve_to(cr, xm, 34, xm, 70, xt, 95);
    }
    SetColour(cr, Hex(0x3a1a06));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    for (double y : {16.0, 88.0}) {
        cairo_new_path(cr);
        const double inset = 3.5;
        cairo_rectangle(cr, 22 - inset, y - 3.5, 54 + inset * 2, 7);
        Stroke(cr, kInk, 2);
        LinearV(cr, y - 3.5, y + 3.5, {{0, Hex(0xb0b4bc)}, {0.5, Hex(0x5a5e68)}, {1, Hex(0x2a2c30)}});
    }
    cairo_new_path(cr);
    Ribbon(cr, 3, 40, 92, 24, Hex(0xd02418), Hex(0x6a0806), "BONUS", 74, 15);
}

// 10: the free games devil, green, with FREE below.
void SymGreenDevil(cairo_t* cr) {
    const double cx = 49;
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + e * 10, 20);
        cairo_curve_to(cr, cx + e * 22, 16, cx + e * 32, 10, cx + e * 34, 1);
        cairo_curve_to(cr, cx + e * 40, 16, cx + e * 30, 30, cx + e * 20, 32);
        cairo_close_path(cr);
        Stroke(cr, kInk, 2.5);
        LinearV(cr, 0, 32, {{0, Hex(0xfff0c0)}, {1, Hex(0xa0742c)}});
        cairo_new_path(cr);
        cairo_move_to(cr, cx + e * 20, 38);
        cairo_line_to(cr, cx + e * 38, 30);
        cairo_line_to(cr, cx + e * 24, 54);
        cairo_close_path(cr);
        Stroke(cr, kInk, 2.5);
        LinearV(cr, 30, 54, {{0, Hex(0x8ae070)}, {1, Hex(0x2a7a1a)}});
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx, 16);
    cairo_curve_to(cr, cx + 20, 16, cx + 25, 30, cx + 24, 44);
    cairo_curve_to(cr, cx + 22, 58, cx + 12, 68, cx, 74);
    cairo_curve_to(cr, cx - 12, 68, cx - 22, 58, cx - 24, 44);
    cairo_curve_to(cr, cx - 25, 30, cx - 20, 16, cx, 16);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3);
    Radial(cr, cx - 6, 32, 44, {{0, Hex(0xc8ffb0)}, {0.4, Hex(0x62d048)}, {1, Hex(0x1a5a10)}});
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + e * 4, 38);
        cairo_line_to(cr, cx + e * 18, 33);
        cairo_line_to(cr, cx + e * 15, 42);
        cairo_close_path(cr);
        Stroke(cr, Hex(0x0a2a06), 1.5);
        Radial(cr, cx + e * 12, 38, 7, {{0, Hex(0xffffa0)}, {1, Hex(0xe0b010)}});
        cairo_new_path(cr);
        Ellipse(cr, cx + e * 11, 38.5, 1.5, 2.5);
        Fill(cr, Hex(0x1a0a04));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 14, 52);
    cairo_curve_to(cr, cx - 6, 62, cx + 6, 62, cx + 14, 52);
    cairo_curve_to(cr, cx + 6, 56, cx - 6, 56, cx - 14, 52);
    cairo_close_path(cr);
    Fill(cr, Hex(0x1a3a0a));
    cairo_new_path(cr);
    for (int e = -1; e <= 1; e += 2) {
        cairo_move_to(cr, cx + e * 8, 56);
        cairo_line_to(cr, cx + e * 6, 60);
        cairo_line_to(cr, cx + e * 4, 56.5);
        cairo_close_path(cr);
    }
    Fill(cr, Hex(0xfffdf0));
    cairo_new_path(cr);
    Ribbon(cr, 8, 74, 82, 24, Hex(0x3ac040), Hex(0x0e5a14), "FREE", 58, 15);
}

}  // namespace

void DrawSymbol(cairo_t* cr, int s) {
    cairo_save(cr);
    switch (s) {
        case 0: SymWild(cr); break;
        case 1: SymHorseshoe(cr); break;
        case 2: SymDice(cr); break;
        case 3: SymTankard(cr); break;
        case 4: SymSkull(cr); break;
        case 5: SymPotion(cr); break;
        case 6: SymDevilGold(cr); break;
        case 7: SymGoblet(cr); break;
        case 8: SymTrident(cr); break;
        case 9: SymBarrel(cr); break;
        default: SymGreenDevil(cr); break;
    }
    cairo_restore(cr);
}

const Image& SymbolImage(int s) {
    static const std::array<Image, 11> images = [] {
        std::array<Image, 11> out;
        for (int i = 0; i < 11; ++i) {
            cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 98, 104);
            cairo_t* cr = cairo_create(surf);
            DrawSymbol(cr, i);
            out[i] = GetImage(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(surf);
        }
        return out;
    }();
    return images[std::clamp(s, 0, 10)];
}

}  // namespace korvath::gen::art
