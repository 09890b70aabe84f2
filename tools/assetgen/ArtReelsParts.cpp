// The figures and messages of the reels screen: the man at the bar, the
// candle, the fire bottle, the messages on the board, the bonus cell light-up
// and the name plate.
#include "tools/assetgen/ArtReelsParts.h"

#include <cmath>

#include "assets/Pictures.h"
#include "tools/assetgen/ArtReels.h"

namespace korvath::gen::art {

namespace {

const Rgb kInk = Hex(0x1c0c06);
// The man stands this much lower than drawn, his hands on the counter top
// (screen y 460, picture y 90).
constexpr double kManDrop = 10;

// The screen background under a picture placed at (x, y).
void BackgroundAt(cairo_t* cr, double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, -x, -y);
    DrawScreenBackground(cr);
    cairo_restore(cr);
}

void Circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// ------------------------------------------------------------- the man

struct Pose {
    double mugX, mugY, mugTilt;  // the mug in his right hand (viewer's left)
    double elbowX, elbowY;
    double restX, restY;         // his left hand (viewer's right)
    bool rag;                    // wiping the counter
    double headLift;
    int mouth;                   // 0 smile, 1 drinking (hidden), 2 laughing
    int eyes;                    // 0 open, 1 closed (drinking), 2 laughing, 3 wink
};

Pose PoseOf(int pose) {
    Pose p{92, 66, 0, 80, 76, 146, 76, false, 0, 0, 0};
    switch (pose) {
        case 2: p = {94, 56, -0.15, 80, 72, 146, 76, false, 0, 0, 0}; break;
        case 3: p = {100, 46, -0.45, 84, 66, 146, 76, false, 1, 0, 0}; break;
        case 4: p = {106, 38, -1.0, 90, 62, 146, 76, false, 3, 1, 1}; break;
        case 5: p = {92, 66, 0, 80, 76, 170, 77, true, 0, 0, 0}; break;
        case 6: p = {92, 66, 0, 80, 76, 146, 76, false, 3, 2, 2}; break;
        case 7: p = {94, 58, -0.1, 80, 72, 146, 76, false, 1, 0, 3}; break;
        default: break;
    }
    return p;
}

void Mug(cairo_t* cr, double x, double y, double tilt) {
    // x, y: the grip; the mug stands to the left of the hand
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, tilt);
    cairo_new_path(cr);
    cairo_move_to(cr, -4, -10);
    cairo_curve_to(cr, 4, -10, 4, 4, -4, 4);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    SetColour(cr, Hex(0x9aa0a8));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, -22, -16, 18, 24);
    Stroke(cr, kInk, 2);
    LinearH(cr, -22, -4, {{0, Hex(0x5a3014)}, {0.4, Hex(0xc08040)}, {1, Hex(0x4a2410)}});
    cairo_new_path(cr);
    cairo_rectangle(cr, -22.5, -12, 19, 3);
    cairo_rectangle(cr, -22.5, 3, 19, 3);
    Fill(cr, Hex(0x8a9098));
    cairo_new_path(cr);
    Circle(cr, -18, -17, 4.5);
    Circle(cr, -12, -19, 5);
    Circle(cr, -6.5, -17, 4);
    Stroke(cr, kInk, 1.5);
    Fill(cr, Hex(0xfff6e0));
    cairo_new_path(cr);
    cairo_restore(cr);
}

void Arm(cairo_t* cr, double sx, double sy, double ex, double ey, double hx, double hy) {
    cairo_new_path(cr);
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, ex, ey);
    cairo_line_to(cr, hx, hy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 13);
    cairo_stroke_preserve(cr);
    SetColour(cr, Hex(0xe8dcc0));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_new_path(cr);
    Circle(cr, hx, hy, 5.5);
    Stroke(cr, kInk, 2);
    Fill(cr, Hex(0xe0a070));
    cairo_new_path(cr);
}

void Man(cairo_t* cr, int pose) {
    const Pose p = PoseOf(pose);
    cairo_save(cr);
    cairo_translate(cr, 0, kManDrop);
    const double hx = 120, hy = 40 - p.headLift;
    // body: shirt and red vest
    cairo_new_path(cr);
    cairo_move_to(cr, 84, 96);
    cairo_curve_to(cr, 84, 70, 92, 60, 120, 58);
    cairo_curve_to(cr, 148, 60, 156, 70, 156, 96);
    cairo_close_path(cr);
    Stroke(cr, kInk, 2.5);
    LinearH(cr, 84, 156, {{0, Hex(0x5a0c08)}, {0.45, Hex(0xb02418)}, {1, Hex(0x4a0806)}});
    cairo_new_path(cr);
    cairo_move_to(cr, 110, 59);
    cairo_line_to(cr, 130, 59);
    cairo_line_to(cr, 120, 86);
    cairo_close_path(cr);
    Fill(cr, Hex(0xe8dcc0));
    cairo_new_path(cr);
    for (double y : {70.0, 78.0}) Circle(cr, 120, y, 1.6);
    Fill(cr, Hex(0xf2c24c));
    cairo_new_path(cr);
    // neck and head
    cairo_rectangle(cr, 113, hy + 10, 14, 10);
    Fill(cr, Hex(0xc88a58));
    cairo_new_path(cr);
    // horns
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, hx + e * 7, hy - 13);
        cairo_curve_to(cr, hx + e * 12, hy - 18, hx + e * 14, hy - 24, hx + e * 12, hy - 30);
        cairo_curve_to(cr, hx + e * 19, hy - 24, hx + e * 18, hy - 14, hx + e * 13, hy - 9);
        cairo_close_path(cr);
        Stroke(cr, kInk, 1.8);
        LinearV(cr, hy - 30, hy - 9, {{0, Hex(0xfff0c8)}, {1, Hex(0x9a7040)}});
    }
    // ears
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        Circle(cr, hx + e * 16, hy + 1, 4.5);
        Stroke(cr, kInk, 1.8);
        Fill(cr, Hex(0xd89060));
    }
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_scale(cr, 16, 18);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Stroke(cr, kInk, 2.2);
    Radial(cr, hx - 5, hy - 6, 24, {{0, Hex(0xf6c090)}, {0.6, Hex(0xe0a070)}, {1, Hex(0xa86a40)}});
    cairo_new_path(cr);
    // black beard around the chin
    cairo_move_to(cr, hx - 14, hy + 4);
    cairo_curve_to(cr, hx - 12, hy + 20, hx - 4, hy + 24, hx, hy + 26);
    cairo_curve_to(cr, hx + 4, hy + 24, hx + 12, hy + 20, hx + 14, hy + 4);
    cairo_curve_to(cr, hx + 8, hy + 12, hx - 8, hy + 12, hx - 14, hy + 4);
    cairo_close_path(cr);
    Fill(cr, Hex(0x2a1a12));
    cairo_new_path(cr);
    // eyes
    for (int e = -1; e <= 1; e += 2) {
        const double ex = hx + e * 6.5, ey = hy - 2;
        const bool closed = p.eyes == 1 || p.eyes == 2 || (p.eyes == 3 && e == 1);
        cairo_new_path(cr);
        if (closed) {
            if (p.eyes == 2)
                cairo_arc(cr, ex, ey + 1.5, 3.5, M_PI * 1.1, M_PI * 1.9);
            else {
                cairo_move_to(cr, ex - 3.5, ey);
                cairo_curve_to(cr, ex - 1, ey + 2, ex + 1, ey + 2, ex + 3.5, ey);
            }
            SetColour(cr, kInk);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        } else {
            cairo_save(cr);
            cairo_translate(cr, ex, ey);
            cairo_scale(cr, 3.4, 3.9);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            Stroke(cr, kInk, 1.2);
            Fill(cr, Hex(0xfff8e8));
            cairo_new_path(cr);
            Circle(cr, ex + 0.8, ey + 0.5, 1.7);
            Fill(cr, Hex(0x1a0a06));
        }
        // brows
        cairo_new_path(cr);
        cairo_move_to(cr, ex - 4, ey - 6 + (e == -1 ? 0 : 0.5));
        cairo_line_to(cr, ex + 4, ey - 6.5 - e * 1.2);
        SetColour(cr, Hex(0x2a1a12));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // red nose
    cairo_new_path(cr);
    Circle(cr, hx, hy + 4, 3.6);
    Radial(cr, hx - 1, hy + 3, 4, {{0, Hex(0xff9a80)}, {1, Hex(0xc03a28)}});
    cairo_new_path(cr);
    // moustache and mouth
    if (p.mouth == 2) {
        cairo_move_to(cr, hx - 7, hy + 10);
        cairo_curve_to(cr, hx - 6, hy + 20, hx + 6, hy + 20, hx + 7, hy + 10);
        cairo_close_path(cr);
        Stroke(cr, kInk, 1.2);
        Fill(cr, Hex(0x6a0c08));
        cairo_new_path(cr);
        cairo_rectangle(cr, hx - 5, hy + 10.5, 10, 2.5);
        Fill(cr, Hex(0xfff6e0));
        cairo_new_path(cr);
    } else if (p.mouth == 0) {
        cairo_move_to(cr, hx - 6, hy + 12);
        cairo_curve_to(cr, hx - 2, hy + 15, hx + 2, hy + 15, hx + 6, hy + 12);
        SetColour(cr, Hex(0x6a0c08));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, hx - 11, hy + 10);
    cairo_curve_to(cr, hx - 6, hy + 6, hx - 2, hy + 7, hx, hy + 8.5);
    cairo_curve_to(cr, hx + 2, hy + 7, hx + 6, hy + 6, hx + 11, hy + 10);
    cairo_curve_to(cr, hx + 6, hy + 9, hx + 2, hy + 10, hx, hy + 10);
    cairo_curve_to(cr, hx - 2, hy + 10, hx - 6, hy + 9, hx - 11, hy + 10);
    cairo_close_path(cr);
    Fill(cr, Hex(0x2a1a12));
    cairo_new_path(cr);

    // his left hand on the counter (with the rag when wiping)
    Arm(cr, 146, 66, 156, 74, p.restX, p.restY);
    if (p.rag) {
        cairo_new_path(cr);
        cairo_move_to(cr, p.restX - 9, p.restY + 2);
        cairo_curve_to(cr, p.restX - 4, p.restY - 6, p.restX + 6, p.restY - 4, p.restX + 12, p.restY + 1);
        cairo_line_to(cr, p.restX + 9, p.restY + 6);
        cairo_line_to(cr, p.restX - 8, p.restY + 7);
        cairo_close_path(cr);
        Stroke(cr, kInk, 1.5);
        Fill(cr, Hex(0xe8e0c8));
        cairo_new_path(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, p.restX + 16 + i * 5, p.restY - 4 + i * 2);
            cairo_line_to(cr, p.restX + 19 + i * 5, p.restY - 1 + i * 2);
        }
        SetColour(cr, Hex(0xfff0b0));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // his right hand with the mug
    Arm(cr, 95, 66, p.elbowX, p.elbowY, p.mugX, p.mugY);
    Mug(cr, p.mugX, p.mugY, p.mugTilt);
    cairo_new_path(cr);
    Circle(cr, p.mugX, p.mugY, 5.5);
    Stroke(cr, kInk, 2);
    Fill(cr, Hex(0xe0a070));
    cairo_new_path(cr);
    if (pose == 7) {
        // a sparkle of the wink
        cairo_move_to(cr, hx + 13, hy - 10);
        cairo_line_to(cr, hx + 19, hy - 16);
        cairo_move_to(cr, hx + 15, hy - 4);
        cairo_line_to(cr, hx + 22, hy - 6);
        SetColour(cr, Hex(0xfff0b0));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Message text in gold, ink fitted to the box (tw x th) centred on (cx, cy).
void MessageText(cairo_t* cr, const char* text, double cx, double cy, double tw, double th,
                 const char* font = "DejaVu Sans Condensed Bold 40") {
    cairo_new_path(cr);
    TextFit(cr, text, font, cx, cy, tw, th);
    Stroke(cr, Hex(0x3a0c04), 2.2);
    LinearV(cr, cy - th / 2, cy + th / 2, {{0, Hex(0xfff6c8)}, {0.5, Hex(0xf6c850)}, {1, Hex(0xc0801c)}});
    cairo_new_path(cr);
}

void Plaque(cairo_t* cr, int w, int h, Rgb top, Rgb bottom) {
    cairo_rectangle(cr, 0, 0, w, h);
    Fill(cr, Hex(kMessageBoard));
    cairo_new_path(cr);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
    LinearV(cr, 0, h, {{0, Hex(0xfff0b0)}, {0.5, Hex(0xc88a28)}, {1, Hex(0x5a300a)}});
    cairo_new_path(cr);
    RoundedRect(cr, 3.5, 3.5, w - 7, h - 7, 4);
    LinearV(cr, 3, h - 3, {{0, top}, {1, bottom}});
    cairo_new_path(cr);
}

}  // namespace

bool PaintMan(cairo_t* cr, int pose) {
    BackgroundAt(cr, 0, 370);
    // the back bar: a shelf with bottles behind him
    cairo_new_path(cr);
    cairo_rectangle(cr, 176, 62, 56, 4);
    LinearV(cr, 62, 66, {{0, Hex(0xfff0b0)}, {0.4, Hex(0xc88a28)}, {1, Hex(0x4a2a0a)}});
    cairo_new_path(cr);
    const int things[3] = {5, 7, 5};
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 188 + 16 * i, 63);
        cairo_scale(cr, 0.24, 0.24);
        cairo_translate(cr, -49, -100);
        DrawSymbol(cr, things[i]);
        cairo_restore(cr);
    }
    Man(cr, pose);
    // the counter in front of him
    cairo_save(cr);
    cairo_rectangle(cr, 0, 80 + kManDrop, 235, 30);
    cairo_clip(cr);
    BackgroundAt(cr, 0, 370);
    cairo_restore(cr);
    // his hands and the mug rest on the counter top when low
    const Pose p = PoseOf(pose);
    if (p.mugY > 60) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 78 + kManDrop, 235, 4);
        cairo_clip(cr);
        Man(cr, pose);
        cairo_restore(cr);
    }
    return true;
}

bool PaintCandle(cairo_t* cr, int frame) {
    BackgroundAt(cr, 272, 368);
    const double cx = 23;
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, 14, 0, cx, 14, 24);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.7, 0.3, frame ? 0.45 : 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.5, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // brass dish on the shelf (the shelf top is at y 52)
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 15, 47);
    cairo_line_to(cr, cx + 15, 47);
    cairo_line_to(cr, cx + 11, 52);
    cairo_line_to(cr, cx - 11, 52);
    cairo_close_path(cr);
    Stroke(cr, kInk, 1.5);
    LinearH(cr, cx - 15, cx + 15, {{0, Hex(0x6a3c0c)}, {0.4, Hex(0xfff0b0)}, {1, Hex(0x6a3c0c)}});
    cairo_new_path(cr);
    // red wax with drips
    cairo_move_to(cr, cx - 6, 47);
    cairo_line_to(cr, cx - 6, 22);
    cairo_curve_to(cr, cx - 3, 20, cx + 3, 20, cx + 6, 22);
    cairo_line_to(cr, cx + 6, 47);
    cairo_close_path(cr);
    Stroke(cr, kInk, 1.5);
    LinearH(cr, cx - 6, cx + 6, {{0, Hex(0x6a0c08)}, {0.4, Hex(0xe04030)}, {1, Hex(0x5a0806)}});
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 6, 23);
    cairo_curve_to(cr, cx - 6, 32, cx - 2, 32, cx - 2, 24);
    cairo_move_to(cr, cx + 2, 23);
    cairo_curve_to(cr, cx + 2, 28, cx + 5, 28, cx + 5, 23);
    Fill(cr, Hex(0xf05a40));
    cairo_new_path(cr);
    // wick and flame
    cairo_move_to(cr, cx, 22);
    cairo_line_to(cr, cx + (frame ? 0.6 : -0.4), 17);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Flame(cr, cx, 18, frame ? 3.6 : 3.2, frame ? 13 : 16, frame ? 2.2 : -1.2);
    return true;
}

bool PaintFireBottle(cairo_t* cr, int frame) {
    const double cx = 11;
    // The bottle stands on the lower edge, a little smaller than full height,
    // so that the flame and its spark stay inside the picture in every frame.
    const double k = 0.85, base = 40;
    cairo_save(cr);
    cairo_translate(cr, cx, base);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -cx, -base);
    // bottle
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 2.5, 15);
    cairo_line_to(cr, cx - 2.5, 21);
    cairo_curve_to(cr, cx - 9, 23, cx - 9, 26, cx - 9, 30);
    cairo_line_to(cr, cx - 9, 38);
    cairo_curve_to(cr, cx - 9, 40, cx + 9, 40, cx + 9, 38);
    cairo_line_to(cr, cx + 9, 30);
    cairo_curve_to(cr, cx + 9, 26, cx + 9, 23, cx + 2.5, 21);
    cairo_line_to(cr, cx + 2.5, 15);
    cairo_close_path(cr);
    Stroke(cr, kInk, 1.5);
    LinearH(cr, cx - 9, cx + 9, {{0, Hex(0x5a1a06)}, {0.35, Hex(0xd86a18)}, {0.5, Hex(0xffb040)}, {1, Hex(0x4a1204)}});
    cairo_new_path(cr);
    // label
    cairo_rectangle(cr, cx - 8, 28, 16, 6);
    Fill(cr, Hex(0xe8d8a8));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 3, 31);
    cairo_line_to(cr, cx + 3, 31);
    SetColour(cr, Hex(0x8a0c08));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // highlight
    cairo_move_to(cr, cx - 6, 27);
    cairo_line_to(cr, cx - 6, 37);
    SetColour(cr, Hex(0xffe0a0));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // rim
    cairo_rectangle(cr, cx - 3.5, 13, 7, 3);
    Fill(cr, Hex(0xc88a28));
    cairo_new_path(cr);
    cairo_restore(cr);
    // flame: ten frames of one flicker cycle
    const double ph = frame * 2 * M_PI / 10;
    const double h = 10 + 2 * std::sin(ph) + 1 * std::sin(3 * ph + 1);
    const double lean = 2 * std::sin(2 * ph + 0.5);
    const double w = 3.2 + 0.5 * std::cos(ph);
    const double fy = base - (base - 13.5) * k;
    Flame(cr, cx, fy, w, h, lean);
    // a spark
    cairo_new_path(cr);
    Circle(cr, cx + 4 * std::sin(ph * 2), fy - h - 0.5 + 1.5 * std::cos(ph), 0.9);
    Fill(cr, Hex(0xffe890));
    cairo_new_path(cr);
    return true;
}

bool PaintMessage(cairo_t* cr, int index, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    Fill(cr, Hex(kMessageBoard));
    cairo_new_path(cr);
    switch (index) {
        case kReelsBonusTab: {
            RoundedRect(cr, 2, 2, w - 4, h - 4, 6);
            Stroke(cr, Hex(0xc88a28), 1.5);
            LinearV(cr, 2, h - 2, {{0, Hex(0x7a140c)}, {1, Hex(0x2e0604)}});
            cairo_new_path(cr);
            MessageText(cr, "BONUS", w / 2.0, 19, 84, 20, "DejaVu Serif Bold 40");
            for (int e = -1; e <= 1; e += 2) Flame(cr, w / 2.0 + e * 60, 28, 5, 18, -e * 2);
            cairo_new_path(cr);
            TextPath(cr, "3 BARRELS ANYWHERE", "DejaVu Sans Condensed Bold 8", w / 2.0, 42);
            Fill(cr, Hex(0xf0d8a0));
            cairo_new_path(cr);
            return true;
        }
        case kReelsDouble:
            MessageText(cr, "DOUBLE?", 36, h / 2.0, 58, 12);
            RoundedRect(cr, 70, 2, 18, 16, 4);
            Stroke(cr, Hex(0x3a0c04), 1.5);
            LinearV(cr, 2, 18, {{0, Hex(0xfff0b0)}, {1, Hex(0xc88a28)}});
            cairo_new_path(cr);
            TextPath(cr, "0", "DejaVu Sans Bold 10", 79, 10);
            Fill(cr, Hex(0x2a0a04));
            cairo_new_path(cr);
            return true;
        case kReelsBetPrompt:
            MessageText(cr, "BET 1 - 180", w / 2.0, 11, 100, 14);
            MessageText(cr, "CREDITS", w / 2.0, 28, 64, 11);
            return true;
        case kReelsYourPrize:
            MessageText(cr, "YOUR PRIZE", w / 2.0, h / 2.0, 96, 12);
            return true;
        case kReelsYouWin:
            Plaque(cr, w, h, Hex(0x8a160c), Hex(0x3a0604));
            MessageText(cr, "YOU WIN", w / 2.0, h / 2.0, 104, 22, "DejaVu Serif Bold 40");
            return true;
        case kReelsLose:
            Plaque(cr, w, h, Hex(0x3a2a24), Hex(0x140c0a));
            cairo_new_path(cr);
            TextFit(cr, "LOSE", "DejaVu Serif Bold 40", w / 2.0, h / 2.0, 64, 20);
            Stroke(cr, Hex(0x140604), 2.2);
            LinearV(cr, 10, 30, {{0, Hex(0xffa090)}, {1, Hex(0xb01810)}});
            cairo_new_path(cr);
            return true;
        case kReelsDraw:
            Plaque(cr, w, h, Hex(0x3a2a24), Hex(0x140c0a));
            MessageText(cr, "DRAW", w / 2.0, h / 2.0, 62, 20, "DejaVu Serif Bold 40");
            return true;
        default:
            return false;
    }
}

bool PaintBonusCell(cairo_t* cr, int frame) {
    // The bonus barrel on its reel catching fire: from the parchment of the
    // reel to a blaze over nine frames.
    const double t = (frame + 1) / 9.0;
    const double w = 94, h = 86;
    const Rgb parchment = Hex(0xe8dcb8);
    cairo_rectangle(cr, 0, 0, w, h);
    Radial(cr, w / 2, h / 2, 62,
           {{0, Mix(parchment, Hex(0xfff0a0), t)}, {0.5, Mix(parchment, Hex(0xff8a1e), t)},
            {1, Mix(Scale(parchment, 0.8), Hex(0xa01808), t)}});
    cairo_new_path(cr);
    // flames rising from below and along the sides, growing and flickering
    for (int i = 0; i < 9; ++i) {
        const double n = Noise(uint32_t(i), uint32_t(frame), 5);
        const double fx = 5 + i * 10.5, fh = (6 + 52 * t) * (0.6 + 0.4 * n);
        Flame(cr, fx, h + 2, 3 + 5 * t, fh, (fx - w / 2) * 0.12 + 3 * (n - 0.5));
    }
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 3; ++i) {
            const double n = Noise(uint32_t(i + 10 * e), uint32_t(frame), 6);
            const double fx = e ? w - 3 : 3, fy = 30 + i * 20;
            Flame(cr, fx, fy, 2 + 3 * t, (4 + 20 * t) * (0.6 + 0.4 * n), e ? -3 : 3);
        }
    // the barrel, throbbing slightly
    const double sc = 0.8 + 0.03 * std::sin(frame * 1.6);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, sc, sc);
    cairo_translate(cr, -49, -52);
    DrawSymbol(cr, 9);
    cairo_restore(cr);
    cairo_new_path(cr);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
    SetColour(cr, Mix(Hex(0xc88a28), Hex(0xfff6d0), t));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return true;
}

bool PaintBanner(cairo_t* cr) {
    // A compact name plate on the lower edge: on the screen (drawn at (20, 370))
    // it sits on the bar counter at y 452..469, under the man and his mug, and
    // everything above it stays clear, so the pictures of every screen show
    // through (the bonus objects and caption, the card screen's man).
    const double cx = 110, top = 82, ph = 17, pw = 124;
    const double x0 = cx - pw / 2;
    RoundedRect(cr, x0, top, pw, ph, 6);
    LinearV(cr, top, top + ph, {{0, Hex(0xfff0b0)}, {0.5, Hex(0xc88a28)}, {1, Hex(0x5a300a)}});
    cairo_new_path(cr);
    RoundedRect(cr, x0 + 2.5, top + 2.5, pw - 5, ph - 5, 4.5);
    LinearV(cr, top + 2.5, top + ph - 2.5, {{0, Hex(0x8a160c)}, {1, Hex(0x2e0604)}});
    cairo_new_path(cr);
    GoldText(cr, "KORVATH", "DejaVu Serif Bold 9", cx, top + ph / 2, 1.0);
    for (int e = -1; e <= 1; e += 2) {
        cairo_new_path(cr);
        Circle(cr, cx + e * (pw / 2 - 9), top + ph / 2, 2.5);
        Stroke(cr, Hex(0x2a1206), 1.0);
        Radial(cr, cx + e * (pw / 2 - 9) - 0.8, top + ph / 2 - 0.8, 3.2,
               {{0, Hex(0xffd0a0)}, {0.5, Hex(0xe02818)}, {1, Hex(0x6a0806)}});
    }
    cairo_new_path(cr);
    return true;
}

}  // namespace korvath::gen::art
