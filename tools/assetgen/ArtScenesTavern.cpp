// The tavern room of the bonus game as one 640x480 picture: stone wall,
// the hellish hearth in the middle where the devil appears, a plank floor.
// The panels, the centre panel's frames and the candles cut their part out
// of it, so the pieces join without seams.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/ArtScenes.h"

namespace korvath::gen::scenes {
namespace {

constexpr int kW = 640, kH = 480;
constexpr double kFloorY = 345;
constexpr double kHearthL = 270, kHearthR = 466, kHearthTop = 70;

uint32_t Pack(Rgb c) {
    auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
    return 0xff000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

Rgb Wall(int x, int y) {
    const int rowH = 26;
    const int row = y / rowH;
    const int blockW = 52;
    const int off = (row % 2) * blockW / 2;
    const int col = (x + off) / blockW;
    const int bx = (x + off) % blockW, by = y % rowH;
    const double seed = Hash(col, row, 7);
    Rgb stone = Mix(Hex(0x3a2218), Hex(0x4a2c1e), seed);
    const double n = Noise(x, y, 6, 9) * 0.5 + Noise(x, y, 2.5, 10) * 0.5;
    stone = Scale(stone, 0.75 + 0.5 * n);
    const bool mortar = bx < 2 || by < 2;
    if (mortar) stone = Hex(0x1a0e0a);
    // Bevel: lighter top-left edge of each block.
    else if (bx < 4 || by < 4)
        stone = Scale(stone, 1.15);
    else if (bx > blockW - 4 || by > rowH - 4)
        stone = Scale(stone, 0.8);
    return stone;
}

Rgb Floor(int x, int y) {
    // Planks converge on a point above the hearth.
    const double vx = 368, vy = 150;
    const double t = (y - vy) / (kH - vy);
    const double u = (x - vx) / t;  // plank coordinate at the bottom edge
    const double plank = 46;
    const double pu = u / plank;
    const int pi = static_cast<int>(std::floor(pu));
    const double fu = pu - pi;
    const double depth = 1.0 / t;  // larger far away
    const double seamV = depth * 30;
    const int seg = static_cast<int>(std::floor(seamV + Hash(pi, 0, 3) * 3));
    const double fs = seamV + Hash(pi, 0, 3) * 3 - seg;
    Rgb wood = Mix(Hex(0x4a2a16), Hex(0x6a3e20), Hash(pi, seg, 5));
    const double grain = Noise(u * 0.6, seamV * 40, 3, 11);
    wood = Scale(wood, 0.8 + 0.35 * grain);
    if (fu < 0.035 || fu > 0.965) wood = Hex(0x1a0c06);
    if (fs < 0.04 * t * 3) wood = Scale(wood, 0.5);
    return wood;
}

std::vector<uint32_t> Build() {
    std::vector<uint32_t> px(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgb c = y < kFloorY ? Wall(x, y) : Floor(x, y);
            // Warm light from the hearth and the candle, dark edges.
            const double dh = std::hypot((x - 368) / 1.3, y - 260) / 330;
            const double dc = std::hypot(x - 293, y - 380) / 160;
            double light = 0.25 + 0.8 * std::exp(-dh * dh * 2.2) + 0.35 * std::exp(-dc * dc * 3);
            if (y >= kFloorY) light *= 0.9 + 0.2 * (y - kFloorY) / (kH - kFloorY);
            c = Scale(c, light);
            c = Mix(c, Hex(0xff6a20), 0.12 * std::exp(-dh * dh * 3));
            px[y * kW + x] = Pack(c);
        }
    return px;
}

const std::vector<uint32_t>& Pixels() {
    static const std::vector<uint32_t> px = Build();
    return px;
}

void Hearth(cairo_t* cr) {
    const double l = kHearthL, r = kHearthR, top = kHearthTop, bottom = kFloorY + 4;
    const double cx = (l + r) / 2, rad = (r - l) / 2;
    auto arch = [&](double inset) {
        cairo_move_to(cr, l + inset, bottom);
        cairo_line_to(cr, l + inset, top + rad);
        cairo_arc(cr, cx, top + rad, rad - inset, M_PI, 2 * M_PI);
        cairo_line_to(cr, r - inset, bottom);
        cairo_close_path(cr);
    };
    // Stone arch.
    arch(-14);
    SetColour(cr, Hex(0x2a1a14));
    cairo_fill(cr);
    for (int i = 0; i < 17; ++i) {
        const double a0 = M_PI + i * M_PI / 17, a1 = a0 + M_PI / 17;
        cairo_arc(cr, cx, top + rad, rad + 12, a0 + 0.01, a1 - 0.01);
        cairo_arc_negative(cr, cx, top + rad, rad + 1, a1 - 0.01, a0 + 0.01);
        cairo_close_path(cr);
        SetColour(cr, Mix(Hex(0x5a3a2a), Hex(0x7a5238), Hash(i, 1, 4)));
        cairo_fill(cr);
    }
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 8; ++i) {
            const double x = side ? r + 1 : l - 13, y = top + rad + i * 24;
            if (y > bottom) break;
            RoundedRect(cr, x, y + 1, 12, std::min(22.0, bottom - y - 1), 2);
            SetColour(cr, Mix(Hex(0x5a3a2a), Hex(0x7a5238), Hash(i, side, 6)));
            cairo_fill(cr);
        }
    // Keystone with a gold horned mark.
    RoundedRect(cr, cx - 13, top - 16, 26, 30, 3);
    SetColour(cr, Hex(0x6a4430));
    cairo_fill(cr);
    cairo_move_to(cr, cx - 7, top + 6);
    cairo_curve_to(cr, cx - 8, top - 2, cx - 6, top - 6, cx - 9, top - 10);
    cairo_curve_to(cr, cx - 3, top - 6, cx - 3, top - 2, cx, top + 1);
    cairo_curve_to(cr, cx + 3, top - 2, cx + 3, top - 6, cx + 9, top - 10);
    cairo_curve_to(cr, cx + 6, top - 6, cx + 8, top - 2, cx + 7, top + 6);
    cairo_close_path(cr);
    SetColour(cr, pal::Gold);
    cairo_fill(cr);
    // Inside: deep red glow rising from the fire.
    arch(0);
    FillLinear(cr, 0, top, 0, bottom, {{0, {0.06, 0.01, 0.01}}, {0.55, {0.25, 0.03, 0.02}}, {0.85, {0.7, 0.18, 0.04}}, {1, {0.95, 0.5, 0.1}}});
    // Flames along the bottom of the hearth.
    cairo_save(cr);
    arch(0);
    cairo_clip(cr);
    for (int i = 0; i < 11; ++i) {
        const double x = l + 10 + i * (r - l - 20) / 10;
        Flame(cr, x, bottom + 2, 26, 40 + 30 * Hash(i, 0, 12), Hash(i, 1, 12), 0.9);
    }
    cairo_restore(cr);
}

void Candle(cairo_t* cr, double x, double y) {
    Glow(cr, x, y, 40, pal::Candle, 0.25);
}

void Paint(cairo_t* cr) {
    const auto& px = Pixels();
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(px.data())), CAIRO_FORMAT_RGB24, kW, kH, kW * 4);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
    // Floor edge.
    cairo_rectangle(cr, 0, kFloorY - 3, kW, 5);
    FillLinear(cr, 0, kFloorY - 3, 0, kFloorY + 2, {{0, {0.25, 0.14, 0.08}}, {1, {0.08, 0.04, 0.02}}});
    Hearth(cr);
    Candle(cr, 293, 380);
}

}  // namespace

void TavernScene(cairo_t* cr, double ox, double oy, bool hearth) {
    cairo_save(cr);
    cairo_translate(cr, -ox, -oy);
    if (hearth) {
        Paint(cr);
    } else {
        const auto& px = Pixels();
        cairo_surface_t* s = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(px.data())), CAIRO_FORMAT_RGB24, kW, kH, kW * 4);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(s);
    }
    cairo_restore(cr);
}

}  // namespace korvath::gen::scenes
