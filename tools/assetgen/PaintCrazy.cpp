// The super win: the flying devil in seven parts, cut out of one drawing
// made in screen coordinates at rest (each part's picture starts at the
// corner where the figure routine puts it when the clock is 0), the hell
// landscape behind it and the black-and-white flash picture.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/ArtScenes.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {
namespace {

using namespace scenes;

// Corners of the parts at rest, in index order: head, left fist, left arm,
// right fist, right arm, body, tail.
constexpr double kCorner[7][2] = {{289, 146}, {214, 222}, {216, 182}, {393, 222},
                                  {356, 182}, {266, 172}, {301, 242}};

const Rgb kSkin = Hex(0xc4221a);
const Rgb kSkinLo = Hex(0x7a0e0a);
const Rgb kLine = Hex(0x3a0604);

void SkinFill(cairo_t* cr, double x0, double x1) {
    FillLinear(cr, x0, 0, x1, 0, {{0, kSkinLo}, {0.4, {kSkin.r * 1.15, kSkin.g * 1.2, kSkin.b * 1.2}}, {1, kSkinLo}}, true);
    SetColour(cr, kLine);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void Head(cairo_t* cr) {
    DevilLook lk;
    lk.Skin = kSkin;
    lk.Dark = kLine;
    lk.Grin = 1.0;
    lk.Look = 0.3;
    lk.Tilt = 0.08;
    DevilHead(cr, 334, 207, 64, lk);
}

struct Pt {
    double x, y;
};
Pt Bezier(Pt a, Pt b, Pt c, Pt d, double t) {
    const double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

void Arm(cairo_t* cr, int side) {
    // Shoulder, elbow bent outwards, wrist under the fist: a limb swelling at
    // the biceps and the forearm, outlined, lit along its upper edge, with a
    // gold ring round the upper arm.
    const Pt s{side < 0 ? 278.0 : 368.0, 204}, e{side < 0 ? 234.0 : 408.0, 214}, w{side < 0 ? 242.0 : 414.0, 244};
    const Pt seg[2][4] = {{s, {s.x + side * 16, s.y - 6}, {e.x + side * 2, e.y - 10}, e},
                          {e, {e.x - side * 2, e.y + 10}, {w.x, w.y - 12}, w}};
    auto radius = [](double t) {  // t 0..2 along the arm
        return 6.5 + 2.5 * (1 - t / 2) + 2.2 * std::sin(M_PI * std::min(t, 1.0)) +
               1.4 * std::sin(M_PI * std::max(0.0, t - 1.0));
    };
    for (int pass = 0; pass < 3; ++pass)
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i <= 24; ++i) {
                const double t = i / 24.0;
                const Pt p = Bezier(seg[k][0], seg[k][1], seg[k][2], seg[k][3], t);
                const double r = radius(k + t);
                if (pass == 0) {
                    cairo_arc(cr, p.x, p.y, r + 2, 0, 2 * M_PI);
                    SetColour(cr, kLine);
                } else if (pass == 1) {
                    cairo_arc(cr, p.x, p.y, r, 0, 2 * M_PI);
                    SetColour(cr, kSkin);
                } else {
                    cairo_arc(cr, p.x + side * r * 0.2, p.y - r * 0.45, r * 0.35, 0, 2 * M_PI);
                    SetColour(cr, Mix(kSkin, Hex(0xffa070), 0.3));
                }
                cairo_fill(cr);
            }
    // Elbow crease and a gold ring.
    cairo_move_to(cr, e.x + side * 6, e.y - 2);
    cairo_line_to(cr, e.x - side * 2, e.y + 3);
    SetColour(cr, kSkinLo);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, s.x + side * 12, s.y - 15);
    cairo_line_to(cr, s.x + side * 16, s.y + 7);
    SetColour(cr, pal::Gold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void Fist(cairo_t* cr, int side) {
    const double cx = side < 0 ? 239.5 : 418.5, cy = 248.5;
    // Knuckles facing out, thumb across.
    RoundedRect(cr, cx - 17, cy - 16, 34, 32, 12);
    SkinFill(cr, cx - 17, cx + 17);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, cx - 14 + i * 9 + 4, cy - 15);
        cairo_line_to(cr, cx - 14 + i * 9 + 4, cy - 3);
    }
    SetColour(cr, kLine);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 12, cy + 2);
    cairo_curve_to(cr, cx - 4, cy - 2, cx + 6, cy + 1, cx + 12, cy + 6);
    cairo_stroke(cr);
    // Claws.
    for (int i = 0; i < 3; ++i) {
        const double x = cx - 10 + i * 9;
        cairo_move_to(cr, x - 2, cy - 16);
        cairo_line_to(cr, x + side * 2, cy - 23);
        cairo_line_to(cr, x + 3, cy - 15);
        cairo_close_path(cr);
        SetColour(cr, Hex(0xece0c4));
        cairo_fill(cr);
    }
    // Cuff.
    RoundedRect(cr, cx - 15 + side * 4, cy + 11, 30, 7, 3);
    SetColour(cr, pal::Gold);
    cairo_fill(cr);
}

void Body(cairo_t* cr) {
    // Torso from the shoulders (y 186) to the hips (y 264).
    cairo_move_to(cr, 272, 196);
    cairo_curve_to(cr, 280, 180, 366, 180, 376, 196);
    cairo_curve_to(cr, 380, 220, 362, 236, 356, 264);
    cairo_line_to(cr, 292, 264);
    cairo_curve_to(cr, 286, 236, 268, 220, 272, 196);
    cairo_close_path(cr);
    SkinFill(cr, 268, 380);
    // Chest and belly lines.
    cairo_move_to(cr, 296, 214);
    cairo_curve_to(cr, 306, 222, 318, 222, 323, 214);
    cairo_curve_to(cr, 328, 222, 340, 222, 350, 214);
    cairo_move_to(cr, 323, 226);
    cairo_line_to(cr, 323, 250);
    SetColour(cr, kLine);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Belt with a skull buckle.
    cairo_move_to(cr, 290, 252);
    cairo_curve_to(cr, 310, 258, 336, 258, 358, 252);
    cairo_line_to(cr, 356, 266);
    cairo_curve_to(cr, 336, 270, 310, 270, 292, 266);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x24140e));
    cairo_fill(cr);
    RoundedRect(cr, 316, 253, 16, 14, 3);
    SetColour(cr, pal::Gold);
    cairo_fill(cr);
    cairo_arc(cr, 321, 259, 1.6, 0, 2 * M_PI);
    cairo_arc(cr, 327, 259, 1.6, 0, 2 * M_PI);
    SetColour(cr, Hex(0x3a2008));
    cairo_fill(cr);
}

void Tail(cairo_t* cr) {
    // Legs dangling below the hips, and the tail with its arrow tip.
    for (int side : {-1, 1}) {
        const double hx = side < 0 ? 312 : 340;
        cairo_move_to(cr, hx - 10, 246);
        cairo_curve_to(cr, hx - 12 + side * 4, 290, hx - 2 + side * 8, 320, hx - 6 + side * 6, 352);
        cairo_line_to(cr, hx + 6 + side * 6, 352);
        cairo_curve_to(cr, hx + 8 + side * 8, 320, hx + 12 + side * 4, 290, hx + 12, 246);
        cairo_close_path(cr);
        SkinFill(cr, hx - 14, hx + 14);
        // Hoof.
        cairo_move_to(cr, hx - 10 + side * 6, 350);
        cairo_line_to(cr, hx + 10 + side * 6, 350);
        cairo_line_to(cr, hx + 12 + side * 8, 368);
        cairo_line_to(cr, hx - 10 + side * 4, 368);
        cairo_close_path(cr);
        SetColour(cr, Hex(0x1e1410));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 336, 258);
    cairo_curve_to(cr, 380, 270, 392, 320, 370, 340);
    cairo_curve_to(cr, 356, 352, 366, 368, 382, 362);
    SetColour(cr, kLine);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    SetColour(cr, kSkin);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_move_to(cr, 380, 362);
    cairo_line_to(cr, 384, 348);
    cairo_line_to(cr, 400, 366);
    cairo_line_to(cr, 382, 376);
    cairo_close_path(cr);
    SetColour(cr, kSkin);
    cairo_fill_preserve(cr);
    SetColour(cr, kLine);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void Part(cairo_t* cr, int index) {
    cairo_save(cr);
    cairo_translate(cr, -kCorner[index][0], -kCorner[index][1]);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (index) {
        case 0: Head(cr); break;
        case 1: Fist(cr, -1); break;
        case 2: Arm(cr, -1); break;
        case 3: Fist(cr, 1); break;
        case 4: Arm(cr, 1); break;
        case 5: Body(cr); break;
        default: Tail(cr); break;
    }
    cairo_restore(cr);
}

// ---- Landscape ---------------------------------------------------------------

double Ridge(double x, uint32_t seed, double base, double amp) {
    double y = base;
    double a = amp, f = 1.0 / 90;
    for (int o = 0; o < 4; ++o) {
        y -= a * (Noise(x * f * 90, 0, 90, seed + o) - 0.3);
        a *= 0.5;
        f *= 2;
    }
    return y;
}

void Landscape(cairo_t* cr, bool flash) {
    const int w = 640, h = 480;
    std::vector<uint32_t> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sky: black-red at the top to fiery orange at the horizon.
            const double t = std::clamp(y / 300.0, 0.0, 1.0);
            Rgb c = Mix(Hex(0x160404), Hex(0x9a2a08), t * t);
            const double cloud = 0.6 * Noise(x, y * 2.0, 48, 301) + 0.4 * Noise(x, y * 2.0, 17, 302);
            c = Mix(c, Hex(0xe05a14), std::clamp(cloud * 1.6 - 0.7, 0.0, 1.0) * t);
            int zone = 0;  // 0 sky, 1 mountains, 2 lava, 3 lava crack
            // Far mountains, near mountains.
            if (y > Ridge(x, 310, 270, 120)) {
                c = Mix(Hex(0x3a0c08), Hex(0x5a1408), Noise(x, y, 9, 311) * 0.5);
                zone = 1;
            }
            if (y > Ridge(x + 900, 320, 320, 90)) {
                c = Mix(Hex(0x1e0806), Hex(0x2e0c08), Noise(x, y, 5, 321));
                zone = 1;
            }
            // Lava plain in front with glowing cracks, dimmer in the middle
            // where the big digits of the amount stand.
            if (y > 360) {
                const double n = Noise(x, y * 2.5, 24, 331);
                const double crack = std::abs(n - 0.5);
                const double dim = 1.0 - 0.6 * std::exp(-std::pow((x - 320) / 110.0, 2) - std::pow((y - 360) / 50.0, 2));
                c = crack < 0.04 ? Scale(Mix(Hex(0xffa020), Hex(0xffe080), 1 - crack / 0.04), dim)
                                 : Mix(Hex(0x2a0a06), Hex(0x401008), n);
                zone = crack < 0.04 ? 3 : 2;
            }
            if (flash) c = (zone == 0 || zone == 2) ? Hex(0xf4f0ea) : Hex(0x141010);
            const auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255); };
            px[y * w + x] = 0xff000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
        }
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                             CAIRO_FORMAT_RGB24, w, h, w * 4);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
    if (flash) {
        // The devil's silhouette in the flash.
        cairo_push_group(cr);
        for (int i : {6, 5, 4, 2, 3, 1, 0}) {
            cairo_save(cr);
            cairo_translate(cr, kCorner[i][0], kCorner[i][1]);
            Part(cr, i);
            cairo_restore(cr);
        }
        cairo_pattern_t* g = cairo_pop_group(cr);
        // A white burst behind the figure, the figure black in front.
        cairo_save(cr);
        cairo_translate(cr, 330, 260);
        cairo_scale(cr, 150, 140);
        cairo_move_to(cr, 1, 0);
        for (int i = 1; i <= 24; ++i) {
            const double a = i * M_PI / 12, r = i % 2 ? 0.7 : 1.0;
            cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_restore(cr);
        SetColour(cr, Hex(0xf4f0ea));
        cairo_fill(cr);
        SetColour(cr, Hex(0x141010));
        cairo_mask(cr, g);
        cairo_pattern_destroy(g);
        return;
    }
    // A volcano on the right, glowing at its crater, lava running down.
    cairo_move_to(cr, 430, 330);
    cairo_line_to(cr, 520, 196);
    cairo_line_to(cr, 556, 196);
    cairo_line_to(cr, 640, 318);
    cairo_line_to(cr, 640, 330);
    cairo_close_path(cr);
    FillLinear(cr, 430, 196, 600, 330, {{0, Hex(0x6a2014)}, {0.5, Hex(0x3a0e08)}, {1, Hex(0x1a0604)}});
    Glow(cr, 538, 196, 60, Hex(0xff7020), 0.55);
    for (int i = 0; i < 3; ++i) {
        const double x0 = 526 + i * 10;
        cairo_move_to(cr, x0, 198);
        cairo_curve_to(cr, x0 - 8 + i * 6, 240, x0 + 10 - i * 4, 270, x0 - 20 + i * 22, 330);
        SetColour(cr, Hex(0xc03010));
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        SetColour(cr, i == 1 ? Hex(0xffd050) : Hex(0xff8020));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    Smoke(cr, 536, 176, 22, 351, Hex(0x4a2018));
    Smoke(cr, 552, 146, 30, 352, Hex(0x3a1a16));
    Smoke(cr, 574, 106, 36, 353, Hex(0x2e1412));
    // Bats against the sky.
    for (int i = 0; i < 5; ++i) {
        const double bx = 160 + i * 70 + Hash(i, 0, 361) * 40, by = 50 + Hash(i, 1, 361) * 70;
        const double k = 0.6 + 0.5 * Hash(i, 2, 361);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_scale(cr, k, k);
        cairo_move_to(cr, -16, -3);
        cairo_curve_to(cr, -10, 2, -6, -2, -2, 3);
        cairo_line_to(cr, 0, 0);
        cairo_line_to(cr, 2, 3);
        cairo_curve_to(cr, 6, -2, 10, 2, 16, -3);
        cairo_curve_to(cr, 10, 8, -10, 8, -16, -3);
        cairo_close_path(cr);
        cairo_restore(cr);
        SetColour(cr, Hex(0x100404));
        cairo_fill(cr);
    }
    // Fires along the horizon and a castle of the damned on the left.
    for (int i = 0; i < 14; ++i) {
        const double x = 20 + i * 46 + Hash(i, 0, 341) * 20;
        const double y = 362 + Hash(i, 1, 341) * 8;
        Flame(cr, x, y, 14 + 10 * Hash(i, 2, 341), 24 + 30 * Hash(i, 3, 341), Hash(i, 4, 341));
    }
    SetColour(cr, Hex(0x120404));
    cairo_rectangle(cr, 60, 200, 70, 130);
    cairo_rectangle(cr, 48, 170, 22, 160);
    cairo_rectangle(cr, 120, 160, 22, 170);
    cairo_fill(cr);
    for (double x : {48.0, 120.0}) {
        cairo_move_to(cr, x - 3, x < 100 ? 170 : 160);
        cairo_line_to(cr, x + 11, x < 100 ? 130 : 118);
        cairo_line_to(cr, x + 25, x < 100 ? 170 : 160);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 72 + i * 14, 230, 6, 10);
        SetColour(cr, Hex(0xffa030));
        cairo_fill(cr);
    }
    // Darker rock behind the big digits of the amount (they stand from about x 280, y 290, 75 px high).
    cairo_save(cr);
    cairo_translate(cr, 320, 340);
    cairo_scale(cr, 1.0, 0.5);
    cairo_arc(cr, 0, 0, 160, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(320, 340, 10, 320, 340, 160);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.05, 0.01, 0.01, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.05, 0.01, 0.01, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

bool PaintCrazy(Canvas& c) {
    if (c.index >= kCrazyHead && c.index <= kCrazyTail) {
        Part(c.cr, c.index);
        return true;
    }
    if (c.index == kCrazyFlash || c.index == kCrazyScene) {
        Landscape(c.cr, c.index == kCrazyFlash);
        return true;
    }
    return false;
}

}  // namespace korvath::gen
