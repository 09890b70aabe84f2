// The bonus game: the side panels and caption, the candles, the barrels
// rolling in and bursting open, the five objects with their stories (fire
// bottle, pan, meat, hat, chest), the empty barrel and the prize and
// multiplier badges.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/ArtScenes.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {
namespace {

using namespace scenes;

const char* const kSerif = "Liberation Serif Bold";
const char* const kSans = "Liberation Sans Bold";
const Rgb kInk = Hex(0x1e0e08);

// ---- Panels ----------------------------------------------------------------

void MeterField(cairo_t* cr, const char* label, double top) {
    // The number (12x18 digits) is drawn centred on x 148 with its top at `top`.
    Window(cr, 96, top - 5, 104, 28, 5);
    GoldText(cr, label, kSerif, 17, 55, top + 9, 74);
}

void LeftPanel(cairo_t* cr, int w, int) {
    TavernScene(cr, 0, 0);
    // Sign board on the wall.
    Plaque(cr, 18, 18, w - 36, 76, 10, 3.5);
    GoldText(cr, "BONUS", kSerif, 36, w / 2.0, 46, w - 60);
    // Both phases, barrels first and then the objects they held, are played
    // with the same keys.
    TextFit(cr, "pick with 1 3 5 7 9", "Liberation Serif Bold Italic", 15, w / 2.0, 78, w - 60, Hex(0xf3d68a));
    // Meter board.
    // The meter board ends above the tops of the barrels (screen y 258).
    Plaque(cr, 12, 112, w - 24, 142, 8, 3, Hex(0x3a1a10), Hex(0x1e0c08));
    MeterField(cr, "BET", 137);
    MeterField(cr, "CREDIT", 180);
    MeterField(cr, "PRIZE", 223);
    cairo_set_line_width(cr, 1);
    SetColour(cr, pal::Gold, 0.5);
    cairo_move_to(cr, 24, 168.5);
    cairo_line_to(cr, w - 24, 168.5);
    cairo_move_to(cr, 24, 211.5);
    cairo_line_to(cr, w - 24, 211.5);
    cairo_stroke(cr);
}

void RightPanel(cairo_t* cr, int w, int) {
    TavernScene(cr, 492, 0);
    // The board ends above the tops of the barrels (screen y 258).
    Plaque(cr, 12, 18, w - 24, 236, 10, 3, Hex(0x3a1a10), Hex(0x1e0c08));
    GoldText(cr, "PRIZES", kSerif, 20, w / 2.0, 38, w - 50);
    const char* rows[7] = {"50", "25", "10", "5", "3", "2", "1"};
    for (int i = 0; i < 7; ++i) {
        const double y = 63 + i * 25;
        TextFit(cr, std::string("x ") + rows[i], kSerif, 19, w / 2.0, y, w - 40,
                i < 2 ? Hex(0xffd040) : Hex(0xf2e2c0), 1.2, kInk);
    }
    TextFit(cr, "times the bet", "Liberation Serif Italic", 12, w / 2.0, 236, w - 40, Hex(0xc8aa78));
}

void Caption(cairo_t* cr, int w, int) {
    // Drawn at (0, 357) over the left panel. The credit-value badge stands at
    // picture (7..39, 38..81) and the machine's name plate at about
    // (40..164, 95..112), so the sign keeps right of the badge and above the
    // plate: a board from x 46 with its text from x 54 on.
    TavernScene(cr, 0, 357);
    const double x0 = 46, top = 22, bottom = 91;
    const double cx = (x0 + w - 4) / 2.0, tw = w - 4 - x0 - 16;
    for (int i = 0; i < 7; ++i)
        Flame(cr, x0 + 10 + i * 28, top + 12, 20, 24 + 12 * Hash(i, 0, 3), Hash(i, 1, 3), 1.0, false);
    Plaque(cr, x0, top, w - 4 - x0, bottom - top, 10, 3.5, Hex(0xb02014), Hex(0x4a0806));
    GoldText(cr, "BONUS GAME!", kSerif, 30, cx, top + 25, tw, 2);
    TextFit(cr, "open the barrels: 1 3 5 7 9", "Liberation Serif Bold Italic", 14, cx, top + 53, tw,
            Hex(0xffe6a0), 1.2, kInk);
}

void Candle(cairo_t* cr, int w, int h, int frame) {
    // Opaque, at (267, 362) on the centre panel's floor: the picture starts as
    // the very pixels of the panel's background there, and the candle's light
    // fades out before the borders, so no edge shows. The flame burns low in
    // the picture, clear of the barrel standing in front of its top.
    PaintFinished(cr, ImageList::Diablo, kDiabloBackground, 244 - 267, -362);
    const double cx = w / 2.0, wax = 64, fx = cx + (frame ? 1 : -1);
    Glow(cr, cx, 46, cx - 1.5, pal::Candle, 0.32);
    cairo_save(cr);
    cairo_translate(cr, cx, h - 12);
    cairo_scale(cr, 1, 0.42);
    Glow(cr, 0, 0, cx - 1.5, pal::Candle, 0.22);
    cairo_restore(cr);
    // Holder.
    cairo_save(cr);
    cairo_translate(cr, cx, h - 8);
    cairo_scale(cr, 22, 6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    FillVertical(cr, h - 14, h - 2, pal::PaleGold, Hex(0x6a4010));
    cairo_new_path(cr);
    // Wax with drips.
    RoundedRect(cr, cx - 8, wax, 16, h - 8 - wax, 3);
    FillLinear(cr, cx - 8, 0, cx + 8, 0, {{0, {0.75, 0.62, 0.45}}, {0.4, {0.98, 0.92, 0.78}}, {1, {0.6, 0.48, 0.34}}});
    for (int i = 0; i < 3; ++i) {
        RoundedRect(cr, cx - 7 + i * 5.5, wax, 3.5, 8 + i * 7 % 11, 1.8);
        SetColour(cr, Hex(0xf6ecd6));
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx, wax);
    cairo_line_to(cr, fx, wax - 6);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Flame(cr, fx, wax - 3, 11, frame ? 26 : 22, frame ? 0.2 : 0.8, 1.0, false);
}

// ---- Barrels -----------------------------------------------------------------

void RollingBarrel(cairo_t* cr, int w, int h, int frame) {
    // 5, 6: tumbling in (smaller canvas); 7: landing; 8: closed, waiting.
    if (frame <= 6) {
        const double a = frame == 5 ? 1.3 : 0.75;
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0 + 4);
        cairo_rotate(cr, a);
        Barrel(cr, 0, -50, 76, 100, 0, frame * 0.33);
        cairo_restore(cr);
        return;
    }
    if (frame == 7) {
        Smoke(cr, 20, 118, 12, 7, Hex(0x7a6a5a));
        Smoke(cr, 82, 120, 11, 8, Hex(0x7a6a5a));
        cairo_save(cr);
        cairo_translate(cr, 50, 124);
        cairo_rotate(cr, -0.16);
        Barrel(cr, 0, -116, 84, 114, 0, 0.5);
        cairo_restore(cr);
        return;
    }
    Barrel(cr, 50, 8, 84, 118, 0, 0.0);
    // A gold question mark on the front.
    GoldText(cr, "?", kSerif, 34, 50, 70, 40, 2);
}

void OpeningBarrel(cairo_t* cr, int frame) {
    const int k = frame - 9;  // 0..5
    if (k <= 2) {
        Barrel(cr, 50, 8, 84, 118, 0.3 + 0.35 * k, 0.0);
        for (int i = 0; i <= k; ++i) Sparkle(cr, 30 + i * 20, 10 - i * 2, 5 + 2 * k);
        return;
    }
    if (k == 3) {
        // Staves burst apart in a flash.
        for (int i = 0; i < 6; ++i) {
            cairo_save(cr);
            const double a = -0.5 + i * 0.2;
            cairo_translate(cr, 50 + (i - 2.5) * 16, 70);
            cairo_rotate(cr, a);
            RoundedRect(cr, -6, -48, 12, 96, 4);
            FillVertical(cr, -48, 48, Hex(0xa06a38), Hex(0x4a2a14));
            cairo_new_path(cr);
            cairo_rectangle(cr, -6, -30, 12, 5);
            cairo_rectangle(cr, -6, 25, 12, 5);
            SetColour(cr, Hex(0x2a2420));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        Smoke(cr, 50, 66, 34, 21, Hex(0xd8a060));
        Sparkle(cr, 50, 60, 26);
        return;
    }
    Smoke(cr, 50, 74 - (k - 4) * 6, 42 - (k - 4) * 6, 23 + k, Hex(0x9a8a7a));
    if (k == 4) Sparkle(cr, 50, 70, 16, Hex(0xffe090));
    // Broken staves on the floor.
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 18 + i * 32, 122);
        cairo_rotate(cr, (i - 1) * 0.25);
        RoundedRect(cr, -14, -4, 28, 8, 3);
        SetColour(cr, Hex(0x6a4020));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Where the objects stand. Object i is drawn at (60 + 100 i + dx, 250 + dy)
// with its offsets dx, dy; the barrels are 84 wide on 100 pixel places and
// their tops are at screen y 258. Every object keeps to its place the same
// way: centred on the place's middle, screen x 110 + 100 i, that is picture
// x 50 - dx, within 44 pixels to either side, and no higher than the barrels'
// tops (objects at rest float 4 pixels up and down), so neighbours never
// touch and the panels above the row stay clear.
constexpr double kReach = 44;
constexpr double PlaceX(double dx) { return 50 - dx; }
constexpr double TopY(double dy) { return 258 - 250 - dy + 4; }

// The first frames of every object: it rises out of the barrel's smoke.
// Returns the scale to draw the object at for emergence step k (0, 1, 2).
double Emerge(cairo_t* cr, double cx, double cy, double r, int k, uint32_t seed) {
    if (k == 0) Smoke(cr, cx, cy, r, seed);
    if (k == 1) Smoke(cr, cx, cy + r * 0.3, r * 0.6, seed + 1);
    return k == 0 ? 0.6 : k == 1 ? 0.85 : 1.0;
}

// ---- Bottle 15..27 (110x109) -------------------------------------------------

void BottleShape(cairo_t* cr, double cx, double bottom, double s, Rgb glass, double cork) {
    cairo_save(cr);
    cairo_translate(cr, cx, bottom);
    cairo_scale(cr, s, s);
    auto outline = [&] {
        cairo_move_to(cr, -8, -84);
        cairo_line_to(cr, 8, -84);
        cairo_line_to(cr, 8, -64);
        cairo_curve_to(cr, 8, -52, 26, -50, 26, -36);
        cairo_line_to(cr, 26, -6);
        cairo_curve_to(cr, 26, 0, 20, 0, 18, 0);
        cairo_line_to(cr, -18, 0);
        cairo_curve_to(cr, -20, 0, -26, 0, -26, -6);
        cairo_line_to(cr, -26, -36);
        cairo_curve_to(cr, -26, -50, -8, -52, -8, -64);
        cairo_close_path(cr);
    };
    outline();
    const Rgb hi = Mix(glass, Hex(0xd0ffd0), 0.4), lo = Scale(glass, 0.45);
    FillLinear(cr, -26, 0, 26, 0, {{0, lo}, {0.3, hi}, {0.55, glass}, {1, lo}}, true);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Label with a flame.
    RoundedRect(cr, -20, -34, 40, 26, 3);
    SetColour(cr, Hex(0xeedcb0));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x7a4a20));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Flame(cr, 0, -12, 12, 18, 0.3);
    // Gloss.
    RoundedRect(cr, -19, -46, 4, 40, 2);
    SetColour(cr, Hex(0xe8ffe8), 0.6);
    cairo_fill(cr);
    // Cork, lifted by `cork` pixels.
    if (cork >= 0) {
        RoundedRect(cr, -7, -94 - cork, 14, 14, 2);
        FillVertical(cr, -94 - cork, -80 - cork, Hex(0xc89a60), Hex(0x7a5028));
        cairo_new_path(cr);
        RoundedRect(cr, -7, -94 - cork, 14, 14, 2);
        SetColour(cr, kInk);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Bottle(cairo_t* cr, int, int h, int frame) {
    const Rgb glass = Hex(0x2a7a3a);
    const double cx = PlaceX(-14), bottom = h - 4, k0 = 0.85, top = TopY(0);
    if (frame <= 17) {
        const double s = Emerge(cr, cx, bottom - 30, 36, frame - 15, 31);
        BottleShape(cr, cx, bottom - (1 - s) * 20, s * k0, glass, 0);
        return;
    }
    if (frame <= 22) {  // uncorking
        const int k = frame - 18;
        if (k == 4) {
            BottleShape(cr, cx, bottom, k0, glass, -1);
            // The cork flies off to the side.
            cairo_save(cr);
            cairo_translate(cr, cx + 26, top + 10);
            cairo_rotate(cr, 0.8);
            RoundedRect(cr, -7, -7, 14, 14, 2);
            SetColour(cr, Hex(0xb08048));
            cairo_fill(cr);
            cairo_restore(cr);
            Smoke(cr, cx, top + 14, 9, 41, Hex(0xd0c8c0));
        } else {
            BottleShape(cr, cx, bottom, k0, glass, k * 4.0);
            if (k >= 2) Sparkle(cr, cx + 10, top + 18 - k * 2, 4 + k);
        }
        return;
    }
    if (frame <= 26) {  // the spirit flares up: won
        const int k = frame - 23;
        const double neck = bottom - 84 * k0, fh = std::min(12.0 + k * 4, neck - top - 1);
        BottleShape(cr, cx, bottom, k0, Mix(glass, Hex(0xffd040), 0.2 * k), -1);
        Flame(cr, cx, neck, 12 + k * 2, fh, 0.2 * k);
        for (int i = 0; i <= k; ++i) {
            const double a = i * 1.7 + k;
            Sparkle(cr, cx + std::cos(a) * (26 + i * 3), 50 + std::sin(a) * 20, 4 + (i + k) % 3 * 2);
        }
        if (k == 3) Coins(cr, cx, bottom - 2, 72, 10, 51);
        return;
    }
    // 27: broken, spilled.
    cairo_save(cr);
    cairo_translate(cr, cx, bottom - 4);
    cairo_scale(cr, 42, 6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, Hex(0x3a5a20));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 60, 110, h);
    cairo_clip(cr);
    BottleShape(cr, cx, bottom, k0, Scale(glass, 0.8), -1);
    cairo_restore(cr);
    // Jagged top of the broken bottle.
    const double hw = 26 * k0;
    cairo_move_to(cr, cx - hw, 61);
    for (int i = 0; i <= 8; ++i) cairo_line_to(cr, cx - hw + i * hw / 4, i % 2 ? 52 + 4 * Hash(i, 0, 5) : 62);
    cairo_line_to(cr, cx + hw, 64);
    cairo_close_path(cr);
    SetColour(cr, Scale(glass, 0.7));
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        const double x = cx - 38 + i * 17 + Hash(i, 1, 6) * 6, y = 80 + Hash(i, 2, 6) * 20;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 7, y - 5);
        cairo_line_to(cr, x + 4, y + 4);
        cairo_close_path(cr);
        SetColour(cr, Mix(glass, Hex(0xc0ffc0), 0.3));
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - 30, 30);
    cairo_line_to(cr, cx - 18, 42);
    cairo_move_to(cr, cx + 30, 32);
    cairo_line_to(cr, cx + 18, 42);
    SetColour(cr, Hex(0xd8d0c8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// ---- Pan 28..48 (133x125) ----------------------------------------------------

void PanBody(cairo_t* cr, double cx, double base, double s, Rgb metal, double lidLift, double lidTilt) {
    cairo_save(cr);
    cairo_translate(cr, cx, base);
    cairo_scale(cr, s, s);
    // Handles.
    for (int side : {-1, 1}) {
        RoundedRect(cr, side < 0 ? -58 : 44, -46, 14, 8, 3);
        SetColour(cr, Hex(0x1e1a18));
        cairo_fill(cr);
    }
    // Pot.
    cairo_move_to(cr, -46, -52);
    cairo_line_to(cr, 46, -52);
    cairo_curve_to(cr, 46, -10, 42, 0, 30, 0);
    cairo_line_to(cr, -30, 0);
    cairo_curve_to(cr, -42, 0, -46, -10, -46, -52);
    cairo_close_path(cr);
    const Rgb hi = Mix(metal, Hex(0xffffff), 0.45), lo = Scale(metal, 0.4);
    FillLinear(cr, -46, 0, 46, 0, {{0, lo}, {0.3, hi}, {0.6, metal}, {1, lo}}, true);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Rim.
    cairo_save(cr);
    cairo_translate(cr, 0, -52);
    cairo_scale(cr, 48, 7);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, lidLift > 2 ? Hex(0x140a06) : Scale(metal, 0.7));
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Lid.
    cairo_save(cr);
    cairo_translate(cr, cx, base - (52 + lidLift) * s);
    cairo_rotate(cr, lidTilt);
    cairo_scale(cr, s, s);
    cairo_move_to(cr, -48, 0);
    cairo_curve_to(cr, -44, -20, 44, -20, 48, 0);
    cairo_curve_to(cr, 30, 5, -30, 5, -48, 0);
    cairo_close_path(cr);
    FillLinear(cr, 0, -16, 0, 4, {{0, hi}, {1, lo}}, true);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundedRect(cr, -7, -22, 14, 8, 3);
    SetColour(cr, Hex(0x2a1a14));
    cairo_fill(cr);
    cairo_restore(cr);
}

void Pan(cairo_t* cr, int w, int h, int frame) {
    const Rgb copper = Hex(0xb86a38);
    const double cx = PlaceX(-30), base = h - 6, k0 = 0.74;
    if (frame <= 30) {
        const double s = Emerge(cr, cx, base - 30, 36, frame - 28, 61);
        PanBody(cr, cx, base, s * k0, copper, 0, 0);
        return;
    }
    if (frame <= 39) {  // the lid lifts on gold
        const int k = frame - 31;  // 0..8
        const double lift = std::min(8, k) * 4.0;
        if (k >= 2) {
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, w, base - 54 * k0);
            cairo_clip(cr);
            Coins(cr, cx, base - 50 * k0, 62, 6 + k * 2, 71);
            cairo_restore(cr);
        }
        PanBody(cr, cx, base, k0, copper, lift, -0.03 * k);
        for (int i = 0; i < k / 2 + 1; ++i)
            Sparkle(cr, cx + (-40 + i * 20 + (k % 2) * 6) * k0, base - (62 + (i % 2) * 14) * k0,
                    3 + (k + i) % 3 * 1.5);
        return;
    }
    // 40..48: burnt, black smoke.
    const int k = frame - 40;
    const Rgb metal = Mix(copper, Hex(0x2a2220), std::min(1.0, k / 5.0));
    PanBody(cr, cx, base, k0, metal, std::min(4, k) * 4.0, 0.04 * std::min(4, k));
    for (int i = 0; i < std::min(4, k); ++i)
        Smoke(cr, cx - 15 + i * 10, base - 48 - i * 3, 7 + k * 0.6, 81 + i, Hex(0x3a3634));
    if (k >= 4) {
        // Flames licking at the bottom.
        for (int i = 0; i < 4; ++i) Flame(cr, cx - 22 + i * 15, base + 2, 11, 10 + (i + k) % 3 * 4, 0.2 * i + 0.1 * k);
    }
}

// ---- Meat 49..69 (73x58) -----------------------------------------------------

void Ham(cairo_t* cr, double cx, double cy, double s, Rgb flesh) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Bone.
    RoundedRect(cr, 10, -6, 22, 8, 4);
    SetColour(cr, Hex(0xf0e6d0));
    cairo_fill(cr);
    cairo_arc(cr, 32, -7, 4.5, 0, 2 * M_PI);
    cairo_arc(cr, 32, 3, 4.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0xf0e6d0));
    cairo_fill(cr);
    // Meat.
    cairo_move_to(cr, 14, -6);
    cairo_curve_to(cr, 4, -22, -34, -22, -34, 0);
    cairo_curve_to(cr, -34, 18, 2, 20, 14, 4);
    cairo_close_path(cr);
    const Rgb hi = Mix(flesh, Hex(0xffc090), 0.35), lo = Scale(flesh, 0.5);
    FillRadial(cr, -14, -8, 2, -10, 0, 26, {{0, hi}, {0.6, flesh}, {1, lo}}, true);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // Fat rim.
    cairo_move_to(cr, -28, -10);
    cairo_curve_to(cr, -20, -18, -4, -18, 4, -12);
    SetColour(cr, Mix(flesh, Hex(0xfff0d0), 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Fly(cairo_t* cr, double x, double y, int beat) {
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, x + side * 2, y - 2);
        cairo_rotate(cr, side * (beat ? 0.9 : 0.3));
        cairo_scale(cr, 2.5, 1.5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, Hex(0xc8d4dc));
        cairo_fill(cr);
    }
    cairo_arc(cr, x, y, 2, 0, 2 * M_PI);
    SetColour(cr, Hex(0x141818));
    cairo_fill(cr);
}

void Meat(cairo_t* cr, int, int h, int frame) {
    // The picture reaches only 30 pixels left of the place's middle: the ham
    // is drawn a little smaller to fit.
    const Rgb fresh = Hex(0xb0402a);
    const double cx = PlaceX(20), cy = h / 2.0 + 6, k0 = 0.85;
    if (frame <= 51) {
        const double s = Emerge(cr, PlaceX(20), h / 2.0, 26, frame - 49, 91);
        Ham(cr, cx, cy, s * k0, fresh);
        return;
    }
    if (frame <= 55) {  // sizzling: roasted, steaming
        const int k = frame - 52;
        Ham(cr, cx, cy, k0, Mix(fresh, Hex(0x8a4a18), 0.25 * k));
        for (int i = 0; i < 3; ++i) {
            const double x = cx - 18 + i * 14, y0 = cy - 16;
            cairo_move_to(cr, x, y0);
            const double sway = ((i + k) % 2 ? 4 : -4);
            cairo_curve_to(cr, x + sway, y0 - 6, x - sway, y0 - 12, x + sway * 0.5, y0 - 18 + (k % 2) * 2);
            SetColour(cr, Hex(0xf0ece8));
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        }
        for (int i = 0; i < k + 1; ++i) Sparkle(cr, 8 + i * 17, 8 + (i % 2) * 10, 3 + (i + k) % 2 * 2);
        return;
    }
    // 56..69: rotting, flies gathering.
    const int k = frame - 56;  // 0..13
    const double rot = std::min(1.0, k / 7.0);
    Ham(cr, cx, cy, k0 * (1.0 - 0.06 * rot), Mix(fresh, Hex(0x5a7a3a), rot));
    for (int i = 0; i < 3 * rot; ++i) {
        cairo_arc(cr, cx + (-20 + i * 9) * k0, cy + (-2 + (i % 2) * 5) * k0, 2.2, 0, 2 * M_PI);
        SetColour(cr, Hex(0x3a4a1a));
        cairo_fill(cr);
    }
    const int flies = std::min(4, std::max(0, k - 3));
    for (int i = 0; i < flies; ++i) {
        const double a = i * 1.6 + k * 0.9;
        Fly(cr, PlaceX(20) + std::cos(a) * 24, 14 + std::sin(a) * 9, (k + i) % 2);
    }
    if (k >= 5)
        for (int i = 0; i < 2; ++i) {
            const double x = cx - 12 + i * 16;
            cairo_move_to(cr, x, cy - 14);
            cairo_curve_to(cr, x + 4, cy - 20, x - 4, cy - 24, x + 2, cy - 30);
            SetColour(cr, Hex(0x8aa050));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
}

// ---- Hat 70..80 (146x115) ----------------------------------------------------

void TopHat(cairo_t* cr, double cx, double brimY, double s, double tilt) {
    cairo_save(cr);
    cairo_translate(cr, cx, brimY);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, s, s);
    // Crown.
    cairo_move_to(cr, -28, 0);
    cairo_curve_to(cr, -30, -30, -30, -52, -32, -64);
    cairo_curve_to(cr, -10, -70, 10, -70, 32, -64);
    cairo_curve_to(cr, 30, -52, 30, -30, 28, 0);
    cairo_close_path(cr);
    FillLinear(cr, -32, 0, 32, 0, {{0, {0.1, 0.06, 0.06}}, {0.35, {0.32, 0.24, 0.26}}, {1, {0.08, 0.05, 0.05}}}, true);
    SetColour(cr, Hex(0x050302));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Top.
    cairo_save(cr);
    cairo_translate(cr, 0, -65);
    cairo_scale(cr, 32, 5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, Hex(0x2e2224));
    cairo_fill(cr);
    // Band with a gold buckle.
    cairo_move_to(cr, -29, -16);
    cairo_curve_to(cr, -10, -12, 10, -12, 29, -16);
    cairo_line_to(cr, 29, -4);
    cairo_curve_to(cr, 10, 0, -10, 0, -29, -4);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xa01c14));
    cairo_fill(cr);
    RoundedRect(cr, -7, -16, 14, 14, 2);
    SetColour(cr, pal::Gold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Brim.
    cairo_move_to(cr, -56, -4);
    cairo_curve_to(cr, -40, 8, 40, 8, 56, -4);
    cairo_curve_to(cr, 52, 6, 30, 12, 0, 12);
    cairo_curve_to(cr, -30, 12, -52, 6, -56, -4);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x1a1212));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x050302));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Skull(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_arc(cr, 0, -4, 14, 0, 2 * M_PI);
    RoundedRect(cr, -8, 2, 16, 12, 3);
    SetColour(cr, Hex(0xe8e0cc));
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_arc(cr, side * 5.5, -3, 4, 0, 2 * M_PI);
        SetColour(cr, Hex(0x1a0c08));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 0, 3);
    cairo_line_to(cr, -2, 7);
    cairo_line_to(cr, 2, 7);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, i * 4, 9);
        cairo_line_to(cr, i * 4, 14);
    }
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Hat(cairo_t* cr, int, int h, int frame) {
    const double cx = PlaceX(-32), brim = h - 14, k0 = 0.74;
    if (frame <= 72) {
        const double s = Emerge(cr, cx, h / 2.0 + 14, 40, frame - 70, 101);
        TopHat(cr, cx, brim, s * k0, 0);
        return;
    }
    const bool win = frame <= 76;
    const int k = win ? frame - 73 : frame - 77;  // 0..3
    const double lift = 6 + k * 5, tilt = -0.1 - 0.07 * k;
    if (win) {
        Coins(cr, cx, brim + 6, 72, 8 + 4 * k, 111);
        for (int i = 0; i <= k; ++i) Sparkle(cr, cx - 34 + i * 22, brim - 22 - (i % 2) * 14, 4 + (i + k) % 3 * 1.5);
    } else {
        Skull(cr, cx, brim - 8 - k * 3, 1.0 + 0.1 * k);
        if (k >= 2) {
            // A bat escapes.
            const double bx = cx + 12 + k * 5, by = 40 - k * 4;
            cairo_move_to(cr, bx - 14, by - 4);
            cairo_curve_to(cr, bx - 8, by + 2, bx - 4, by - 2, bx, by + 3);
            cairo_curve_to(cr, bx + 4, by - 2, bx + 8, by + 2, bx + 14, by - 4);
            cairo_curve_to(cr, bx + 8, by + 8, bx - 8, by + 8, bx - 14, by - 4);
            cairo_close_path(cr);
            SetColour(cr, Hex(0x1a1014));
            cairo_fill(cr);
        }
    }
    TopHat(cr, cx + 3 - k * 0.5, brim - lift, k0, tilt);
}

// ---- Chest 81..91 (138x89) ---------------------------------------------------

void Chest(cairo_t* cr, double cx, double bottom, double s, double open, bool treasure, int k) {
    cairo_save(cr);
    cairo_translate(cr, cx, bottom);
    cairo_scale(cr, s, s);
    const double hw = 48, bodyH = 40, lidH = 20;
    if (open > 0) {
        // The lid swings back on its hinges: its inside rises behind the chest.
        const double top = -bodyH - 6 - lidH * 1.5 * open;
        cairo_move_to(cr, -hw + 2, -bodyH - 4);
        cairo_line_to(cr, -hw + 6, top);
        cairo_curve_to(cr, -hw * 0.5, top - 8 * open, hw * 0.5, top - 8 * open, hw - 6, top);
        cairo_line_to(cr, hw - 2, -bodyH - 4);
        cairo_close_path(cr);
        FillLinear(cr, 0, top, 0, -bodyH, {{0, {0.42, 0.24, 0.12}}, {1, {0.2, 0.1, 0.05}}}, true);
        SetColour(cr, kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_rectangle(cr, -hw + 6, top + 3, 2 * hw - 12, 3);
        SetColour(cr, pal::Gold);
        cairo_fill(cr);
        // Dark inside.
        cairo_rectangle(cr, -hw + 3, -bodyH - 6, 2 * hw - 6, 10);
        SetColour(cr, Hex(0x1a0a06));
        cairo_fill(cr);
        if (treasure) {
            cairo_save(cr);
            cairo_rectangle(cr, -hw, -bodyH - 60, 2 * hw, 58);
            cairo_clip(cr);
            Coins(cr, 0, -bodyH + 2, 84, 10 + 3 * k, 121);
            cairo_restore(cr);
        }
    }
    // Body.
    RoundedRect(cr, -hw, -bodyH, 2 * hw, bodyH, 3);
    FillLinear(cr, 0, -bodyH, 0, 0, {{0, {0.55, 0.32, 0.16}}, {1, {0.28, 0.15, 0.07}}}, true);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (double x : {-hw + 10, hw - 14.0}) {
        cairo_rectangle(cr, x, -bodyH, 4, bodyH);
        SetColour(cr, pal::Gold);
        cairo_fill(cr);
    }
    RoundedRect(cr, -7, -bodyH + 2, 14, 14, 2);
    SetColour(cr, pal::Gold);
    cairo_fill(cr);
    cairo_arc(cr, 0, -bodyH + 8, 2, 0, 2 * M_PI);
    SetColour(cr, kInk);
    cairo_fill(cr);
    if (open <= 0) {
        // Closed dome lid.
        cairo_move_to(cr, -hw, -bodyH);
        cairo_curve_to(cr, -hw, -bodyH - lidH * 1.3, hw, -bodyH - lidH * 1.3, hw, -bodyH);
        cairo_close_path(cr);
        FillLinear(cr, 0, -bodyH - lidH, 0, -bodyH, {{0, {0.62, 0.38, 0.18}}, {1, {0.36, 0.2, 0.1}}}, true);
        SetColour(cr, kInk);
        cairo_stroke(cr);
        for (double x : {-hw + 10, hw - 14.0}) {
            cairo_move_to(cr, x + 2, -bodyH);
            cairo_curve_to(cr, x + 2, -bodyH - lidH * 0.8, x + 2, -bodyH - lidH * 0.9, x + 2, -bodyH - lidH * 0.9);
        }
        SetColour(cr, pal::Gold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Snake(cairo_t* cr, double x, double base, double rise, int k) {
    cairo_move_to(cr, x - 10, base);
    cairo_curve_to(cr, x + 14, base - rise * 0.3, x - 16, base - rise * 0.6, x + 4, base - rise);
    SetColour(cr, Hex(0x2a6a1a));
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    SetColour(cr, Hex(0x7ab040));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x + 8, base - rise - 2);
    cairo_scale(cr, 9, 6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, Hex(0x2a6a1a));
    cairo_fill(cr);
    cairo_arc(cr, x + 10, base - rise - 4, 1.6, 0, 2 * M_PI);
    SetColour(cr, Hex(0xffe040));
    cairo_fill(cr);
    if (k >= 1) {
        cairo_move_to(cr, x + 16, base - rise - 1);
        cairo_line_to(cr, x + 24, base - rise - 1);
        cairo_line_to(cr, x + 27, base - rise - 4);
        cairo_move_to(cr, x + 24, base - rise - 1);
        cairo_line_to(cr, x + 27, base - rise + 2);
        SetColour(cr, Hex(0xd01818));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

void Box(cairo_t* cr, int, int h, int frame) {
    const double cx = PlaceX(-15), bottom = h - 4, k0 = 0.88;
    if (frame <= 83) {
        const double s = Emerge(cr, cx, h / 2.0, 38, frame - 81, 131);
        Chest(cr, cx, bottom, s * k0, 0, false, 0);
        return;
    }
    if (frame <= 88) {
        const int k = frame - 84;  // 0..4
        Chest(cr, cx, bottom, k0, 0.2 * (k + 1), true, k);
        for (int i = 0; i < k; ++i) Sparkle(cr, cx - 33 + i * 22, 16 + (i % 2) * 10, 4 + (i + k) % 3 * 1.5);
        return;
    }
    const int k = frame - 89;  // 0..2
    Chest(cr, cx, bottom, k0, 0.35 + 0.3 * k, false, 0);
    Snake(cr, cx - 6, bottom - 46 * k0, 10 + 14 * k, k);
}

// ---- Empty barrel 93..95 (86x86) and the badges ------------------------------

void Empty(cairo_t* cr, int w, int h, int frame) {
    const int k = frame - 93;
    const double cx = w / 2.0;
    // The broken empty barrel: low staves round a dark hollow, a cobweb.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 40, w, h);
    cairo_clip(cr);
    Barrel(cr, cx, 26, 66, 56, 0, 0);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, 43);
    cairo_scale(cr, 27, 5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, Hex(0x0e0604));
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        const double x = cx - 27 + i * 9;
        cairo_move_to(cr, x, 46);
        cairo_line_to(cr, x + 4.5, 34 + 6 * Hash(i, 0, 9));
        cairo_line_to(cr, x + 9, 46);
    }
    SetColour(cr, Hex(0x5a3218));
    cairo_fill(cr);
    if (k < 2) Smoke(cr, cx, 30, k == 0 ? 30 : 20, 141 + k, Hex(0x6a625a));
    if (k >= 1) {
        // Cobweb and a dangling spider.
        SetColour(cr, Hex(0xd8d4cc));
        cairo_set_line_width(cr, 0.8);
        for (int i = 0; i < 5; ++i) {
            const double a = M_PI * (0.55 + i * 0.1);
            cairo_move_to(cr, cx + 26, 48);
            cairo_line_to(cr, cx + 26 + std::cos(a) * 22, 48 + std::sin(a) * 22);
        }
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 12, 6);
        cairo_line_to(cr, cx - 12, 22 + k * 4);
        cairo_stroke(cr);
        cairo_arc(cr, cx - 12, 24 + k * 4, 3, 0, 2 * M_PI);
        SetColour(cr, Hex(0x141010));
        cairo_fill(cr);
    }
    if (k == 2) TextFit(cr, "EMPTY", kSerif, 14, cx, 14, 70, Hex(0xe8d8b0), 1.4, Hex(0x2a0806));
}

void WinBadge(cairo_t* cr, int w, int h) {
    // The prize (red 10x14 digits) is drawn centred on x 38, top y 4.
    Plaque(cr, 0.5, 0.5, w - 1, h - 1, 6, 1.5);
    Window(cr, 15, 3, 48, 16, 3);
    cairo_arc(cr, 7.5, 11, 5, 0, 2 * M_PI);
    SetColour(cr, pal::Gold);
    cairo_fill(cr);
    TextCentred(cr, "$", Font(kSans, 8), 7.5, 11, Hex(0x6a3a10));
}

void MultBadge(cairo_t* cr, int w, int h) {
    // The multiplier (yellow 10x14 digits) is drawn centred on x 17, top y 10.
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 0.5, 0, 2 * M_PI);
    FillVertical(cr, 0, h, Hex(0xd02a18), Hex(0x5a0806));
    SetColour(cr, pal::Gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Window(cr, 6, 9, 24, 16, 3);
    TextCentred(cr, "x", Font(kSans, 8), 18, 4.5, Hex(0xfff0b0));
}

}  // namespace

bool PaintBonus(Canvas& c) {
    cairo_t* cr = c.cr;
    const int w = c.w, h = c.h, f = c.index;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (f == 0) LeftPanel(cr, w, h);
    else if (f == 1) RightPanel(cr, w, h);
    else if (f == 2) Caption(cr, w, h);
    else if (f == 3 || f == 4) Candle(cr, w, h, f - 3);
    else if (f >= 5 && f <= 8) RollingBarrel(cr, w, h, f);
    else if (f >= 9 && f <= 14) OpeningBarrel(cr, f);
    else if (f >= 15 && f <= 27) Bottle(cr, w, h, f);
    else if (f >= 28 && f <= 48) Pan(cr, w, h, f);
    else if (f >= 49 && f <= 69) Meat(cr, w, h, f);
    else if (f >= 70 && f <= 80) Hat(cr, w, h, f);
    else if (f >= 81 && f <= 91) Box(cr, w, h, f);
    else if (f >= 93 && f <= 95) Empty(cr, w, h, f);
    else if (f == 96) WinBadge(cr, w, h);
    else if (f == 97) MultBadge(cr, w, h);
    else return false;
    return true;
}

}  // namespace korvath::gen
