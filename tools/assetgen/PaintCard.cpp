// Playing cards of the double-up: 52 French cards (code = rank * 4 + suit,
// ranks 2..A, suits diamonds, clubs, spades, hearts), the joker and the back.
// Court cards show devilish tavern folk; the back is deep red with gold.
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/ArtScenes.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {
namespace {

using namespace scenes;

constexpr double kW = 91, kH = 134, kR = 7;
const Rgb kIvory = Hex(0xf6eedb), kIvoryDark = Hex(0xe6d8b8);
const char* const kRankNames[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

void CardShape(cairo_t* cr) { RoundedRect(cr, 0.5, 0.5, kW - 1, kH - 1, kR); }

void Face(cairo_t* cr) {
    CardShape(cr);
    FillRadial(cr, kW / 2, kH / 2, 10, kW / 2, kH / 2, 90, {{0, kIvory}, {1, kIvoryDark}}, true);
    SetColour(cr, Hex(0x5a3a20));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void Pip(cairo_t* cr, int suit, double cx, double cy, double size, bool flipped) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (flipped) cairo_rotate(cr, M_PI);
    SuitPath(cr, suit, 0, 0, size);
    SetColour(cr, SuitColour(suit));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Rank and small suit in the top-left corner; drawn twice, the second time
// turned half round for the bottom-right corner.
void Corners(cairo_t* cr, const std::string& rank, int suit, Rgb colour) {
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn) {
            cairo_translate(cr, kW, kH);
            cairo_rotate(cr, M_PI);
        }
        const bool ten = rank.size() > 1;
        TextFit(cr, rank, ten ? "Liberation Sans Narrow Bold" : "Liberation Serif Bold", 17, 10.5, 13, 15, colour);
        if (suit >= 0) Pip(cr, suit, 10.5, 29, 11, false);
        cairo_restore(cr);
    }
}

struct Spot {
    double col, row;  // col 0..2, row 0..1
};

void Pips(cairo_t* cr, int count, int suit) {
    static const Spot L0{0, 0}, L1{0, 1}, R0{2, 0}, R1{2, 1}, LM{0, .5}, RM{2, .5};
    std::vector<Spot> s;
    switch (count) {
        case 2: s = {{1, 0}, {1, 1}}; break;
        case 3: s = {{1, 0}, {1, .5}, {1, 1}}; break;
        case 4: s = {L0, R0, L1, R1}; break;
        case 5: s = {L0, R0, L1, R1, {1, .5}}; break;
        case 6: s = {L0, R0, LM, RM, L1, R1}; break;
        case 7: s = {L0, R0, LM, RM, L1, R1, {1, .25}}; break;
        case 8: s = {L0, R0, LM, RM, L1, R1, {1, .25}, {1, .75}}; break;
        case 9: s = {L0, R0, {0, 1. / 3}, {2, 1. / 3}, {0, 2. / 3}, {2, 2. / 3}, L1, R1, {1, .5}}; break;
        default: s = {L0, R0, {0, 1. / 3}, {2, 1. / 3}, {0, 2. / 3}, {2, 2. / 3}, L1, R1, {1, 1. / 6}, {1, 5. / 6}};
    }
    const double x0 = 29, x1 = 62, y0 = 24, y1 = 110;
    const double size = count >= 9 ? 17 : 19;
    for (const Spot& p : s) {
        const double x = x0 + (x1 - x0) * p.col / 2, y = y0 + (y1 - y0) * p.row;
        Pip(cr, suit, x, y, size, p.row > 0.5);
    }
}

// A court figure in the upper half of the frame (frame-local coordinates,
// width w, half height h), mirrored below by the caller.
void CourtHalf(cairo_t* cr, int rank, int suit, double w, double h) {
    const bool red = suit == 0 || suit == 3;
    const Rgb robe = red ? Hex(0xa8161a) : Hex(0x2c2a44);
    const Rgb robeLo = Scale(robe, 0.6);
    const Rgb skin = rank == 11 ? Hex(0xc42a1e) : rank == 10 ? Hex(0xf0b49a) : Hex(0xe07050);
    const Rgb ink = Hex(0x2a1208);
    const double cx = w / 2;
    cairo_set_line_width(cr, 0.9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shoulders and robe.
    cairo_move_to(cr, 2, h + 1);
    cairo_curve_to(cr, 2, h - 14, 10, h - 20, cx, h - 21);
    cairo_curve_to(cr, w - 10, h - 20, w - 2, h - 14, w - 2, h + 1);
    cairo_close_path(cr);
    FillLinear(cr, 0, 0, w, 0, {{0, robeLo}, {0.5, robe}, {1, robeLo}}, true);
    SetColour(cr, ink);
    cairo_stroke(cr);
    // Gold trim down the front and collar.
    cairo_move_to(cr, cx - 9, h - 19);
    cairo_line_to(cr, cx - 3, h + 1);
    cairo_move_to(cr, cx + 9, h - 19);
    cairo_line_to(cr, cx + 3, h + 1);
    SetColour(cr, pal::Gold);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, cx, h - 14 + i * 5, 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 0.9);
    // Item held at the side: K a pitchfork, Q a tankard, J a ladle.
    if (rank == 11) {
        cairo_move_to(cr, w - 9, h + 1);
        cairo_line_to(cr, w - 9, 6);
        SetColour(cr, Hex(0x5a3a1a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, w - 14, 11);
        cairo_curve_to(cr, w - 14, 6, w - 4, 6, w - 4, 11);
        cairo_move_to(cr, w - 14, 11);
        cairo_line_to(cr, w - 14, 3);
        cairo_move_to(cr, w - 9, 8);
        cairo_line_to(cr, w - 9, 1);
        cairo_move_to(cr, w - 4, 11);
        cairo_line_to(cr, w - 4, 3);
        SetColour(cr, pal::Gold);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else if (rank == 10) {
        RoundedRect(cr, 3, h - 16, 9, 12, 1.5);
        SetColour(cr, Hex(0xd8a030));
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_stroke(cr);
        RoundedRect(cr, 2.5, h - 19, 10, 4, 2);
        SetColour(cr, Hex(0xfaf0d0));
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, 6, h + 1);
        cairo_line_to(cr, 9, 10);
        SetColour(cr, Hex(0x8a8a8a));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        cairo_arc(cr, 9.5, 8, 3.2, 0, 2 * M_PI);
        SetColour(cr, Hex(0xa8a8a8));
        cairo_fill(cr);
        cairo_set_line_width(cr, 0.9);
    }
    // Head.
    const double hy = h - 28, hr = 8.5;
    // The head and its headgear, drawn 1.3 times larger round its centre.
    cairo_save(cr);
    cairo_translate(cr, cx, hy);
    cairo_scale(cr, 1.3, 1.3);
    cairo_translate(cr, -cx, -hy);
    // Horns.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 4, hy - 6);
        cairo_curve_to(cr, cx + side * 8, hy - 11, cx + side * 10, hy - 13, cx + side * 12, hy - 19);
        cairo_curve_to(cr, cx + side * 12, hy - 11, cx + side * 10, hy - 6, cx + side * 7, hy - 3);
        cairo_close_path(cr);
        SetColour(cr, Hex(0xeadcb8));
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_stroke(cr);
    }
    if (rank == 10) {  // long dark hair behind the face
        cairo_move_to(cr, cx - 10, hy + 14);
        cairo_curve_to(cr, cx - 15, hy + 4, cx - 13, hy - 10.5, cx, hy - 10.5);
        cairo_curve_to(cr, cx + 13, hy - 10.5, cx + 15, hy + 4, cx + 10, hy + 14);
        cairo_curve_to(cr, cx + 8, hy + 10, cx + 6, hy + 8, cx + 5, hy + 4);
        cairo_line_to(cr, cx - 5, hy + 4);
        cairo_curve_to(cr, cx - 6, hy + 8, cx - 8, hy + 10, cx - 10, hy + 14);
        cairo_close_path(cr);
        FillLinear(cr, cx - 14, 0, cx + 14, 0, {{0, Hex(0x2a0e08)}, {0.45, Hex(0x6a2a14)}, {1, Hex(0x2a0e08)}}, true);
        SetColour(cr, ink);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, hy);
    cairo_scale(cr, hr * 0.85, hr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, skin);
    cairo_fill_preserve(cr);
    SetColour(cr, ink);
    cairo_stroke(cr);
    // Eyes and grin.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 1.5, hy - 2.5);
        cairo_line_to(cr, cx + side * 5.5, hy - 4);
        SetColour(cr, ink);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_arc(cr, cx + side * 3.3, hy - 1, 1.2, 0, 2 * M_PI);
        SetColour(cr, rank == 11 ? Hex(0xffd83a) : ink);
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - 4, hy + 3.5);
    cairo_curve_to(cr, cx - 2, hy + 5.5, cx + 2, hy + 5.5, cx + 4, hy + 3.5);
    SetColour(cr, Hex(0x5a0a06));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    if (rank == 11) {  // beard and crown
        cairo_move_to(cr, cx - 6, hy + 4);
        cairo_curve_to(cr, cx - 5, hy + 12, cx - 1, hy + 14, cx, hy + 16);
        cairo_curve_to(cr, cx + 1, hy + 14, cx + 5, hy + 12, cx + 6, hy + 4);
        cairo_curve_to(cr, cx + 3, hy + 7, cx - 3, hy + 7, cx - 6, hy + 4);
        cairo_close_path(cr);
        SetColour(cr, Hex(0x1e0c06));
        cairo_fill(cr);
        cairo_move_to(cr, cx - 8, hy - 6);
        cairo_line_to(cr, cx - 9, hy - 15);
        cairo_line_to(cr, cx - 4.5, hy - 10);
        cairo_line_to(cr, cx, hy - 17);
        cairo_line_to(cr, cx + 4.5, hy - 10);
        cairo_line_to(cr, cx + 9, hy - 15);
        cairo_line_to(cr, cx + 8, hy - 6);
        cairo_close_path(cr);
        SetColour(cr, pal::Gold);
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_arc(cr, cx, hy - 9, 1.3, 0, 2 * M_PI);
        SetColour(cr, Hex(0xc01020));
        cairo_fill(cr);
    } else if (rank == 10) {  // tiara
        cairo_move_to(cr, cx - 7, hy - 6);
        cairo_curve_to(cr, cx - 3, hy - 12, cx + 3, hy - 12, cx + 7, hy - 6);
        SetColour(cr, pal::Gold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_arc(cr, cx, hy - 10.5, 1.6, 0, 2 * M_PI);
        SetColour(cr, red ? Hex(0x30a050) : Hex(0xd02030));
        cairo_fill(cr);
    } else {  // tavern cap
        cairo_move_to(cr, cx - 9, hy - 3);
        cairo_curve_to(cr, cx - 9, hy - 13, cx + 9, hy - 13, cx + 9, hy - 3);
        cairo_curve_to(cr, cx + 4, hy - 5, cx - 4, hy - 5, cx - 9, hy - 3);
        cairo_close_path(cr);
        SetColour(cr, robe);
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + 7, hy - 9);
        cairo_curve_to(cr, cx + 14, hy - 16, cx + 16, hy - 10, cx + 18, hy - 14);
        SetColour(cr, pal::Gold);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Court(cairo_t* cr, int rank, int suit) {
    const double fx = 19, fy = 15, fw = kW - 38, fh = kH - 30;
    Face(cr);
    RoundedRect(cr, fx, fy, fw, fh, 3);
    FillVertical(cr, fy, fy + fh, Hex(0xf0d890), Hex(0xd8b060));
    cairo_new_path(cr);
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn) {
            cairo_translate(cr, kW, kH);
            cairo_rotate(cr, M_PI);
        }
        cairo_rectangle(cr, fx, fy, fw, fh / 2);
        cairo_clip(cr);
        cairo_translate(cr, fx, fy);
        CourtHalf(cr, rank, suit, fw, fh / 2);
        Pip(cr, suit, 7, 7, 9, false);
        cairo_restore(cr);
    }
    cairo_move_to(cr, fx, fy + fh / 2);
    cairo_line_to(cr, fx + fw, fy + fh / 2);
    SetColour(cr, Hex(0x6a4a20));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    RoundedRect(cr, fx, fy, fw, fh, 3);
    SetColour(cr, Hex(0x8a6020));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    Corners(cr, kRankNames[rank], suit, SuitColour(suit));
}

void Ace(cairo_t* cr, int suit) {
    Face(cr);
    cairo_arc(cr, kW / 2, kH / 2, 33, 0, 2 * M_PI);
    SetColour(cr, Hex(0xd9a53f), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_arc(cr, kW / 2 + 33 * std::cos(a), kH / 2 + 33 * std::sin(a), 2, 0, 2 * M_PI);
        SetColour(cr, pal::Gold);
        cairo_fill(cr);
    }
    Pip(cr, suit, kW / 2, kH / 2, 46, false);
    Corners(cr, "A", suit, SuitColour(suit));
}

void Joker(cairo_t* cr) {
    Face(cr);
    // JOKER down both sides.
    const char* letters = "JOKER";
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn) {
            cairo_translate(cr, kW, kH);
            cairo_rotate(cr, M_PI);
        }
        for (int i = 0; i < 5; ++i)
            TextCentred(cr, std::string(1, letters[i]), Font("Liberation Serif Bold", 10), 7.5, 10 + i * 10,
                        turn ? Hex(0x281a14) : Hex(0xb8141a));
        cairo_restore(cr);
    }
    // A grinning devil in a jester's cap.
    DevilLook lk;
    lk.Grin = 1.0;
    Glow(cr, kW / 2, kH / 2 + 4, 34, pal::Flame, 0.35);
    DevilHead(cr, kW / 2, kH / 2 + 10, 40, lk);
    // Cap: two floppy points with bells.
    for (int side : {-1, 1}) {
        const Rgb c = side < 0 ? Hex(0xb8141a) : Hex(0x2a1e40);
        cairo_move_to(cr, kW / 2 - 18, kH / 2 - 6);
        cairo_curve_to(cr, kW / 2 + side * 10, kH / 2 - 34, kW / 2 + side * 24, kH / 2 - 40, kW / 2 + side * 28,
                       kH / 2 - 22);
        cairo_curve_to(cr, kW / 2 + side * 20, kH / 2 - 26, kW / 2 + side * 12, kH / 2 - 16, kW / 2 + 18,
                       kH / 2 - 6);
        cairo_close_path(cr);
        SetColour(cr, c);
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x2a1208));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_arc(cr, kW / 2 + side * 28, kH / 2 - 21, 3.5, 0, 2 * M_PI);
        SetColour(cr, pal::Gold);
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x6a4010));
        cairo_stroke(cr);
    }
    RoundedRect(cr, kW / 2 - 19, kH / 2 - 9, 38, 6, 3);
    SetColour(cr, pal::Gold);
    cairo_fill(cr);
    TextCentred(cr, "JOKER", Font("Liberation Serif Bold", 12), kW / 2, kH - 18, Hex(0x6a0e0c));
}

void Back(cairo_t* cr) {
    CardShape(cr);
    FillVertical(cr, 0, kH, Hex(0x7a1410), Hex(0x4a0a08));
    SetColour(cr, Hex(0x2a0604));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const double m = 6;
    RoundedRect(cr, m, m, kW - 2 * m, kH - 2 * m, 4);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Gold lattice of diamonds.
    SetColour(cr, Hex(0xc8923a), 0.8);
    cairo_set_line_width(cr, 0.9);
    for (double d = -kH; d < kW + kH; d += 10) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + kH, kH);
        cairo_move_to(cr, d, kH);
        cairo_line_to(cr, d + kH, 0);
    }
    cairo_stroke(cr);
    for (double y = m + 5; y < kH; y += 10)
        for (double x = m + (static_cast<int>((y - m) / 10) % 2 ? 5 : 0); x < kW; x += 10) {
            cairo_arc(cr, x + (kW / 2 - std::floor(kW / 20) * 10) - m, y, 1.0, 0, 2 * M_PI);
            SetColour(cr, Hex(0xf3d68a));
            cairo_fill(cr);
        }
    cairo_restore(cr);
    cairo_new_path(cr);
    GoldFrame(cr, m - 1, m - 1, kW - 2 * m + 2, kH - 2 * m + 2, 5, 2.5);
    // Central medallion with a trident.
    cairo_save(cr);
    cairo_translate(cr, kW / 2, kH / 2);
    cairo_scale(cr, 25, 34);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    FillVertical(cr, kH / 2 - 34, kH / 2 + 34, Hex(0x3a0806), Hex(0x1a0404));
    SetColour(cr, pal::Gold);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    const double cx = kW / 2, cy = kH / 2;
    cairo_move_to(cr, cx, cy + 24);
    cairo_line_to(cr, cx, cy - 14);
    cairo_move_to(cr, cx - 10, cy - 6);
    cairo_curve_to(cr, cx - 10, cy + 2, cx + 10, cy + 2, cx + 10, cy - 6);
    cairo_move_to(cr, cx - 10, cy - 6);
    cairo_line_to(cr, cx - 10, cy - 18);
    cairo_move_to(cr, cx + 10, cy - 6);
    cairo_line_to(cr, cx + 10, cy - 18);
    SetColour(cr, pal::PaleGold);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    for (double x : {cx - 10, cx, cx + 10}) {
        cairo_move_to(cr, x - 3, x == cx ? cy - 13 : cy - 17);
        cairo_line_to(cr, x, x == cx ? cy - 21 : cy - 24);
        cairo_line_to(cr, x + 3, x == cx ? cy - 13 : cy - 17);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Corner flames.
    Flame(cr, cx, cy + 30, 8, 10, 0.1, 0.9);
}

}  // namespace

bool PaintCard(Canvas& c) {
    cairo_t* cr = c.cr;
    if (c.index == kCardBack) {
        Back(cr);
        return true;
    }
    if (c.index == kCardJoker) {
        Joker(cr);
        return true;
    }
    if (c.index < kCardFace || c.index >= kCardFace + kCardFaceCount) return false;
    const int rank = (c.index - kCardFace) / 4, suit = (c.index - kCardFace) % 4;
    if (rank == 12) {
        Ace(cr, suit);
    } else if (rank >= 9) {
        Court(cr, rank, suit);
    } else {
        Face(cr);
        Pips(cr, rank + 2, suit);
        Corners(cr, kRankNames[rank], suit, SuitColour(suit));
    }
    return true;
}

}  // namespace korvath::gen
