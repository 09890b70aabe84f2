// The reels screen background: a brick wall of the tavern lit red, the meter
// bar with its gold-framed number fields and labels, torches, the marker
// columns beside the reels and the bar counter with its message board below.
#include <cmath>

#include "tools/assetgen/ArtReels.h"

namespace korvath::gen::art {

namespace {

const Rgb kField = Hex(0x0e0705);  // the number fields

void Bricks(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t seed) {
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    SetColour(cr, Hex(0x100705));
    cairo_paint(cr);
    const double bh = 17, bw = 38;
    int row = 0;
    for (double y = y0 - 4; y < y1; y += bh, ++row) {
        const double off = (row % 2) ? bw / 2 : 0;
        int col = 0;
        for (double x = x0 - off; x < x1; x += bw, ++col) {
            const double n = Noise(uint32_t(row + 50), uint32_t(col + 50), seed);
            const double m = Noise(uint32_t(row + 90), uint32_t(col + 10), seed + 1);
            Rgb c = Mix(Hex(0x2a100a), Hex(0x46180e), n);
            c = Mix(c, Hex(0x2a1a12), m * 0.4);
            cairo_new_path(cr);
            RoundedRect(cr, x + 1, y + 1, bw - 2, bh - 2, 2);
            LinearV(cr, y, y + bh, {{0, Scale(c, 1.25)}, {0.5, c}, {1, Scale(c, 0.7)}});
            cairo_new_path(cr);
        }
    }
    cairo_restore(cr);
}

// Warm light falling on the wall from a point.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void GoldRule(cairo_t* cr, double x0, double y, double x1, double h) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y, x1 - x0, h);
    LinearV(cr, y, y + h, {{0, Hex(0xfff0b0)}, {0.4, Hex(0xe0aa40)}, {1, Hex(0x6a3c0c)}});
    cairo_new_path(cr);
}

// A number field with a gold frame; the label goes underneath.
void MeterField(cairo_t* cr, double cx, double halfWidth, double top, double height, const char* label,
                double labelY) {
    cairo_new_path(cr);
    RoundedRect(cr, cx - halfWidth - 3, top - 3, halfWidth * 2 + 6, height + 6, 6);
    LinearV(cr, top - 3, top + height + 3, {{0, Hex(0xfff0b0)}, {0.5, Hex(0xc88a28)}, {1, Hex(0x5a300a)}});
    cairo_new_path(cr);
    RoundedRect(cr, cx - halfWidth, top, halfWidth * 2, height, 4);
    Fill(cr, kField);
    cairo_new_path(cr);
    // a faint inner shadow at the top of the field
    cairo_rectangle(cr, cx - halfWidth + 3, top + 1, halfWidth * 2 - 6, 2);
    Fill(cr, Hex(0x050302));
    cairo_new_path(cr);
    if (label) {
        cairo_new_path(cr);
        TextPath(cr, label, "DejaVu Sans Condensed Bold 8.5", cx, labelY);
        Stroke(cr, Hex(0x140806), 2.2);
        LinearV(cr, labelY - 5, labelY + 5, {{0, Hex(0xfff0b8)}, {0.6, Hex(0xe8b048)}, {1, Hex(0xb07020)}});
        cairo_new_path(cr);
    }
}

// A dark board in a gold frame of width `rim`, running off the bottom.
void Board(cairo_t* cr, double x, double y, double w, double h, double rim) {
    cairo_new_path(cr);
    RoundedRect(cr, x, y, w, h, 8);
    LinearV(cr, y, 480, {{0, Hex(0xfff0b0)}, {0.3, Hex(0xd89a30)}, {1, Hex(0x5a300a)}});
    cairo_new_path(cr);
    RoundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, 5);
    Fill(cr, Hex(kMessageBoard));
    cairo_new_path(cr);
}

void Torch(cairo_t* cr, double x, double y) {
    Glow(cr, x, y - 14, 70, Hex(0xff7a20), 0.35);
    // bracket
    cairo_new_path(cr);
    cairo_move_to(cr, x - 6, y);
    cairo_line_to(cr, x + 6, y);
    cairo_line_to(cr, x + 3, y + 22);
    cairo_line_to(cr, x - 3, y + 22);
    cairo_close_path(cr);
    Stroke(cr, Hex(0x140806), 2);
    LinearH(cr, x - 6, x + 6, {{0, Hex(0x6a3c0c)}, {0.5, Hex(0xf0c050)}, {1, Hex(0x5a300a)}});
    cairo_new_path(cr);
    cairo_rectangle(cr, x - 9, y - 3, 18, 5);
    LinearV(cr, y - 3, y + 2, {{0, Hex(0xfff0b0)}, {1, Hex(0x8a5210)}});
    cairo_new_path(cr);
    Flame(cr, x, y - 2, 8, 26, 2);
}

}  // namespace

void DrawScreenBackground(cairo_t* cr) {
    cairo_save(cr);
    Bricks(cr, 0, 0, 640, 480, 11);
    // red light from below and from the torches
    Glow(cr, 320, 520, 420, Hex(0xa01c0c), 0.35);
    Torch(cr, 120, 70);
    Torch(cr, 520, 70);

    // meter bar
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 640, 47);
    LinearV(cr, 0, 47, {{0, Hex(0x2a140a)}, {0.5, Hex(0x3e2010)}, {1, Hex(0x1e0e06)}});
    cairo_new_path(cr);
    GoldRule(cr, 0, 46, 640, 3);
    MeterField(cr, 95, 50, 8, 26, "PAID", 39.5);
    MeterField(cr, 265, 56, 8, 26, "CREDITS", 39.5);
    MeterField(cr, 419, 38, 8, 26, "BET", 39.5);
    MeterField(cr, 562, 38, 8, 26, "LAST BET", 39.5);

    // the niche of the fire bottle between PAID and CREDITS
    cairo_new_path(cr);
    cairo_move_to(cr, 164, 44);
    cairo_line_to(cr, 164, 10);
    cairo_arc(cr, 182, 10, 18, M_PI, 2 * M_PI);
    cairo_line_to(cr, 200, 44);
    cairo_close_path(cr);
    LinearV(cr, -8, 44, {{0, Hex(0x3a1008)}, {1, Hex(0x120604)}});
    SetColour(cr, Hex(0xc88a28));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    GoldRule(cr, 160, 41, 204, 4);

    // horns emblem between CREDITS and BET
    for (int e = -1; e <= 1; e += 2) {
        const double cx = 351;
        cairo_new_path(cr);
        cairo_move_to(cr, cx + e * 3, 30);
        cairo_curve_to(cr, cx + e * 10, 28, cx + e * 16, 20, cx + e * 16, 6);
        cairo_curve_to(cr, cx + e * 20, 20, cx + e * 14, 34, cx + e * 4, 38);
        cairo_close_path(cr);
        Stroke(cr, Hex(0x140806), 2);
        LinearV(cr, 6, 38, {{0, Hex(0xfff0b0)}, {0.5, Hex(0xd89a30)}, {1, Hex(0x6a3c0c)}});
    }
    cairo_new_path(cr);
    cairo_arc(cr, 351, 33, 5, 0, 2 * M_PI);
    Stroke(cr, Hex(0x140806), 2);
    Radial(cr, 350, 32, 6, {{0, Hex(0xffd0a0)}, {0.5, Hex(0xe02818)}, {1, Hex(0x6a0806)}});
    cairo_new_path(cr);

    // bet per line plaque
    cairo_new_path(cr);
    RoundedRect(cr, 236, 50, 174, 30, 7);
    LinearV(cr, 50, 80, {{0, Hex(0xfff0b0)}, {0.5, Hex(0xc88a28)}, {1, Hex(0x5a300a)}});
    cairo_new_path(cr);
    RoundedRect(cr, 239, 53, 168, 24, 5);
    LinearV(cr, 53, 77, {{0, Hex(0x6a1008)}, {1, Hex(0x2e0604)}});
    cairo_new_path(cr);
    RoundedRect(cr, 354, 53, 46, 24, 4);
    Fill(cr, kField);
    cairo_new_path(cr);
    TextPath(cr, "BET PER LINE", "DejaVu Sans Condensed Bold 9", 296, 65);
    Stroke(cr, Hex(0x140806), 2.2);
    LinearV(cr, 59, 71, {{0, Hex(0xfff0b8)}, {0.6, Hex(0xe8b048)}, {1, Hex(0xb07020)}});
    cairo_new_path(cr);

    // shelves with tavern things beside the torches
    auto small = [&](int symbol, double cx, double bottom, double scale) {
        cairo_save(cr);
        cairo_translate(cr, cx, bottom);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -49, -100);
        DrawSymbol(cr, symbol);
        cairo_restore(cr);
    };
    for (double x0 : {22.0, 538.0}) {
        cairo_new_path(cr);
        cairo_rectangle(cr, x0, 84, 80, 5);
        LinearV(cr, 84, 89, {{0, Hex(0xfff0b0)}, {0.4, Hex(0xc88a28)}, {1, Hex(0x4a2a0a)}});
        cairo_new_path(cr);
    }
    small(5, 40, 85, 0.3);
    small(3, 62, 85, 0.3);
    small(2, 86, 86, 0.26);
    small(4, 556, 86, 0.3);
    small(7, 580, 85, 0.3);
    small(5, 602, 85, 0.28);

    // rail over the reel frame
    GoldRule(cr, 30, 90, 614, 3);

    // marker columns beside the reels
    for (double x : {0.0, 604.0}) {
        const double w = x == 0 ? 39 : 36;
        cairo_new_path(cr);
        cairo_rectangle(cr, x, 93, w, 285);
        LinearH(cr, x, x + w, {{0, Hex(0x1a0a06)}, {0.5, Hex(0x2a120a)}, {1, Hex(0x1a0a06)}});
        cairo_new_path(cr);
        for (int r = 0; r < 9; ++r) {
            cairo_new_path(cr);
            RoundedRect(cr, x + 5, 96 + 31 * r + 5, w - 10, 21, 4);
            Fill(cr, Hex(0x120604));
            SetColour(cr, Hex(0x4a2a10));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    GoldRule(cr, 0, 377, 640, 2);

    // lower area: the bar counter
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 464, 640, 16);
    LinearV(cr, 464, 480, {{0, Hex(0x4a2612)}, {0.3, Hex(0x2a140a)}, {1, Hex(0x140806)}});
    cairo_new_path(cr);
    for (double x = 10; x < 640; x += 48) {
        cairo_new_path(cr);
        cairo_rectangle(cr, x, 468, 40, 10);
        SetColour(cr, Hex(0x0e0604));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    GoldRule(cr, 0, 460, 640, 5);
    // candle shelf
    cairo_new_path(cr);
    cairo_rectangle(cr, 262, 420, 66, 6);
    LinearV(cr, 420, 426, {{0, Hex(0xfff0b0)}, {0.4, Hex(0xc88a28)}, {1, Hex(0x4a2a0a)}});
    cairo_new_path(cr);
    for (double x : {268.0, 318.0}) {
        cairo_move_to(cr, x, 426);
        cairo_line_to(cr, x + 4, 426);
        cairo_line_to(cr, x + 2, 438);
        cairo_close_path(cr);
    }
    Fill(cr, Hex(0x8a5a1c));
    cairo_new_path(cr);
    Glow(cr, 295, 395, 60, Hex(0xffa040), 0.25);

    // message board and credit value column
    Board(cr, 361, 412, 166, 76, 4);
    Board(cr, 590, 368, 42, 120, 3);

    // a pitchfork hung on the wall between the board and the column
    cairo_save(cr);
    cairo_translate(cr, 560, 410);
    cairo_rotate(cr, 0.2);
    cairo_scale(cr, 0.5, 0.5);
    cairo_translate(cr, -49, -54);
    DrawSymbol(cr, 8);
    cairo_restore(cr);
    cairo_restore(cr);
}

}  // namespace korvath::gen::art
