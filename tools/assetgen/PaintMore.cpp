// Messages, panels and pages: the free games banner, the credit-value
// badges and indicators, the help caption and help pages, the glass and the
// tap, the payout panel, the attendant call, the service screen and the
// green devil of the free games.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/ArtScenes.h"
#include "tools/assetgen/Painter.h"
#include "math/ReelsMath.h"

namespace korvath::gen {
namespace {

using namespace scenes;

const char* const kSerif = "Liberation Serif Bold";
const char* const kSans = "Liberation Sans Bold";
const char* const kNarrow = "Liberation Sans Narrow Bold";
const char* const kValues[5] = {"0.5", "1", "2", "5", "10"};
const Rgb kParchment = Hex(0xf0dcb0);
const Rgb kText = Hex(0xf2e2c0);
const Rgb kDim = Hex(0xc8aa78);

void FreeGamesBanner(cairo_t* cr, int w, int h) {
    Plaque(cr, 0.5, 0.5, w - 1, h - 1, 8, 2.5, Hex(0x1e6a2a), Hex(0x0a2a10));
    // Number window: digits 12x18 centred on x 120, top at y 6.
    Window(cr, 96, 4, 48, 22, 4);
    GoldText(cr, "FREE", kSerif, 19, 50, h / 2.0, 80);
    GoldText(cr, "GAMES", kSerif, 19, 194, h / 2.0, 84);
    for (double x : {12.0, 233.0}) Flame(cr, x, 24, 7, 15, x < 100 ? 0.15 : 0.85, 0.9);
}

void YourChoice(cairo_t* cr, int w, int h) {
    Backdrop(cr, w, h, Hex(0x3a1410), 11);
    Plaque(cr, 1, 1, w - 2, h - 2, 6, 2);
    GoldText(cr, "YOUR CHOICE", kSerif, 14, w / 2.0, 13, w - 10);
    TextFit(cr, "1  3  5  7  9", kSans, 12, w / 2.0, 30, w - 12, Hex(0xffe6a0), 1.2, Hex(0x200806));
}

void CreditBadge(cairo_t* cr, int w, int h, int value) {
    Backdrop(cr, w, h, Hex(0x2a120c), 21 + value);
    // A gold coin with the value, "CREDIT" below.
    const double cx = w / 2.0, cy = 15.5, r = 14.5;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillRadial(cr, cx - 4, cy - 5, 2, cx, cy, r, {{0, {1.0, 0.93, 0.65}}, {0.7, pal::Gold}, {1, {0.5, 0.32, 0.1}}});
    cairo_arc(cr, cx, cy, r - 2.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0x7a4a14));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    TextFit(cr, kValues[value], kSerif, 15, cx, cy, 22, Hex(0x5a0e0a));
    RoundedRect(cr, 1, 32, w - 2, 10, 2);
    SetColour(cr, Hex(0x7a1410));
    cairo_fill(cr);
    TextFit(cr, "CREDIT", kNarrow, 9, cx, 37, w - 4, Hex(0xf3d68a));
}

void Indicator(cairo_t* cr, int w, int h, int value, bool lit) {
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    if (lit) {
        FillVertical(cr, 0, h, Hex(0xe84a1a), Hex(0x8a1408));
    } else {
        FillVertical(cr, 0, h, Hex(0x3a1a12), Hex(0x1e0c08));
    }
    cairo_new_path(cr);
    if (lit) {
        Glow(cr, w / 2.0, h / 2.0, 14, Hex(0xffd070), 0.6);
        GoldFrame(cr, 0, 0, w, h, 3, 1.5);
        TextFit(cr, kValues[value], kSans, 13, w / 2.0, h / 2.0, w - 6, Hex(0xfff4c0), 1.2, Hex(0x3a0804));
    } else {
        RoundedRect(cr, 1, 1, w - 2, h - 2, 3);
        SetColour(cr, Hex(0x5a3a20));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        TextFit(cr, kValues[value], kSans, 13, w / 2.0, h / 2.0, w - 6, Hex(0x7a5a40));
    }
}

void HelpStart(cairo_t* cr, int w, int h) {
    Backdrop(cr, w, h, Hex(0x2a120c), 31);
    Plaque(cr, 1, 1, w - 2, h - 2, 6, 2);
    GoldText(cr, "HELP", kSerif, 15, w / 2.0, 11, w - 10);
    TextFit(cr, "H  return    0  next page", kNarrow, 12, w / 2.0, 27, w - 12, Hex(0xffe6a0));
}

// The shelf of the credit page; the tap picture repeats its face so that it
// blends in wherever it is drawn along it (page rows 194..222, tap rows
// 204..219).
constexpr double kShelfTop = 194, kShelfBottom = 222;
void ShelfFace(cairo_t* cr, double x, double w, double dy) {
    cairo_rectangle(cr, x, kShelfTop + 4 - dy, w, kShelfBottom - kShelfTop - 4);
    FillLinear(cr, 0, kShelfTop + 4 - dy, 0, kShelfBottom - dy, {{0, Hex(0x6a4024)}, {1, Hex(0x2e180c)}});
}

void Glass(cairo_t* cr, int w, int h, int stage) {
    // A tall beer glass, filled to stage / 4 with foam on top.
    const double top = 3, bottom = h - 2, lx0 = 3, lx1 = 5, rx0 = w - 3, rx1 = w - 5;
    auto shape = [&] {
        cairo_move_to(cr, lx0, top);
        cairo_line_to(cr, rx0, top);
        cairo_line_to(cr, rx1, bottom);
        cairo_line_to(cr, lx1, bottom);
        cairo_close_path(cr);
    };
    // The empty part stays clear (colour key): the page shows through.
    if (stage > 0) {
        const double level = bottom - (bottom - top - 3) * stage / 4.0;
        cairo_save(cr);
        shape();
        cairo_clip(cr);
        cairo_rectangle(cr, 0, level, w, h);
        FillLinear(cr, 0, 0, w, 0, {{0, {0.72, 0.42, 0.06}}, {0.4, {0.98, 0.72, 0.2}}, {1, {0.7, 0.4, 0.06}}});
        for (int i = 0; i < 4; ++i) {
            cairo_arc(cr, 8 + i * 3.5, bottom - 5 - i * 5.5, 0.9, 0, 2 * M_PI);
            SetColour(cr, Hex(0xffe8a0));
            cairo_fill(cr);
        }
        // Foam.
        const double foam = 1.5 + stage;
        cairo_rectangle(cr, 0, level - foam + 1, w, foam);
        SetColour(cr, Hex(0xf6f0e0));
        cairo_fill(cr);
        cairo_restore(cr);
        if (stage == 4)
            for (int i = 0; i < 3; ++i) {
                cairo_arc(cr, 7 + i * 6, top, 3.2, M_PI, 2 * M_PI);
                SetColour(cr, Hex(0xf6f0e0));
                cairo_fill(cr);
            }
    }
    shape();
    SetColour(cr, Hex(0xd8e0e8));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, lx0 + 3, top + 4);
    cairo_line_to(cr, lx1 + 2.5, bottom - 4);
    SetColour(cr, Hex(0xf0f4f8), 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void Tap(cairo_t* cr, int w, int) {
    // Drawn over the credit page's shelf at row 204; the spout at x 31 sits
    // above the glass.
    ShelfFace(cr, 0, w, 204);
    const std::initializer_list<Stop> brass = {{0, {1.0, 0.9, 0.6}}, {0.5, {0.8, 0.58, 0.2}}, {1, {0.45, 0.3, 0.08}}};
    RoundedRect(cr, 0, 4, 36, 7, 3);
    FillLinear(cr, 0, 2, 0, 12, brass);
    RoundedRect(cr, 27, 4, 8, 11, 2);
    FillLinear(cr, 0, 2, 0, 12, brass);
    // Handle.
    RoundedRect(cr, 40, 0, 15, 15, 4);
    FillVertical(cr, 0, 15, Hex(0xa01c14), Hex(0x4a0a08));
    cairo_new_path(cr);
    RoundedRect(cr, 34, 5, 8, 5, 2);
    FillLinear(cr, 0, 2, 0, 12, brass);
    TextCentred(cr, "TAP", Font(kNarrow, 7), 47.5, 7.5, Hex(0xf3d68a));
}

void Sliv(cairo_t* cr, int w, int h) {
    Plaque(cr, 0.5, 0.5, w - 1, h - 1, 7, 1.5);
    // Fields: credits centred on x 53, credit value on 135, money on 250
    // (it sways 4 px either way); digits 18 px high from y 11.
    Window(cr, 20, 10, 66, 21, 4);
    Window(cr, 113, 10, 44, 21, 4);
    Window(cr, 206, 10, 88, 21, 4);
    TextCentred(cr, "CREDITS", Font(kNarrow, 7.5), 53, 5.5, kParchment);
    TextCentred(cr, "VALUE", Font(kNarrow, 7.5), 135, 5.5, kParchment);
    TextCentred(cr, "TO PAY", Font(kNarrow, 7.5), 250, 5.5, kParchment);
    GoldText(cr, "x", kSans, 16, 99.5, 20, 12);
    GoldText(cr, "=", kSans, 18, 181.5, 20, 16);
    GoldText(cr, "PAY", kSerif, 13, 321, 12, 44);
    GoldText(cr, "OUT", kSerif, 13, 321, 27, 44);
    // A small stack of coins at the left end.
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 10, 27 - i * 4);
        cairo_scale(cr, 6, 2.5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, i == 2 ? pal::PaleGold : pal::Gold);
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x6a4010));
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    }
}

void CallAttendant(cairo_t* cr, int w, int h, bool lit) {
    Backdrop(cr, w, h, Hex(0x2a120c), 51);
    if (lit) {
        Plaque(cr, 1, 1, w - 2, h - 2, 7, 2, Hex(0xe8401a), Hex(0x8a1008));
        Glow(cr, w / 2.0, h / 2.0, 50, Hex(0xffd070), 0.45);
        TextFit(cr, "CALL", kSerif, 14, w / 2.0, 11, w - 12, Hex(0xfff4c0), 1.3, Hex(0x3a0804));
        TextFit(cr, "ATTENDANT", kSerif, 14, w / 2.0, 26, w - 12, Hex(0xfff4c0), 1.3, Hex(0x3a0804));
    } else {
        Plaque(cr, 1, 1, w - 2, h - 2, 7, 2, Hex(0x4a1410), Hex(0x220806));
        TextFit(cr, "CALL", kSerif, 14, w / 2.0, 11, w - 12, Hex(0xb08050));
        TextFit(cr, "ATTENDANT", kSerif, 14, w / 2.0, 26, w - 12, Hex(0xb08050));
    }
}

void HalfCredit(cairo_t* cr, int w, int h) {
    // Drawn at (275, 96) inside the payout panel's value window (screen rows
    // 95..116): the same dark gradient behind the digits.
    cairo_rectangle(cr, 0, 0, w, h);
    FillLinear(cr, 0, -1, 0, 20, {{0, Hex(0x0c0706)}, {1, Hex(0x24120c)}});
    const bool zero = Embed(cr, ImageList::Fonts, kFontsStandard + 0, PaintFonts, 0, 0, 12, 18);
    const bool five = Embed(cr, ImageList::Fonts, kFontsStandard + 5, PaintFonts, 14, 0, 12, 18);
    if (!zero || !five) TextCentred(cr, "0.5", Font(kSans, 17), w / 2.0, h / 2.0, Hex(0xf0f0f0));
    cairo_arc(cr, 13, 16, 1.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0xf6f0e0));
    cairo_fill(cr);
}

void GreenDevil(cairo_t* cr, int w, int h, int frame) {
    Backdrop(cr, w, h, Hex(0x0e2a12), 61 + frame, 0.3);
    Glow(cr, w / 2.0, h / 2.0 + 6, 46, Hex(0x60ff60), frame ? 0.5 : 0.3);
    for (int i = 0; i < 5; ++i)
        Flame(cr, 8 + i * 22, h + 2, 14, 22 + ((i + frame) % 2) * 9, (i * 0.3 + frame * 0.5),
              0.75);
    DevilLook lk;
    lk.Skin = Hex(0x3aa43a);
    lk.Dark = Hex(0x0a2a0a);
    lk.Grin = frame ? 1.0 : 0.5;
    lk.Look = frame ? 0.8 : -0.8;
    lk.Tilt = frame ? 0.12 : -0.12;
    DevilHead(cr, w / 2.0, h / 2.0 + 10, 48, lk);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 5);
    SetColour(cr, Hex(0x70e070), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// ---- Help pages ------------------------------------------------------------

// The help pages and the service screen lie at (39, 105). The service screen
// is drawn inside the reel frame (drawn before it at (37, 100), 570x270),
// which stays visible round it: its edge continues that frame, the strip of
// the frame it covers painted with the frame's own finished pixels, so frame
// and page read as one gold frame with the page in its window, here
// (5, 0, 556, 260). The help pages stand alone on the screen's wall and have
// a frame of the same make of their own, 5 pixels wide all round.
constexpr int kFrameX = 37 - 39, kFrameY = 100 - 105;

struct PageWindow {
    double x, y, w, h;
};

PageWindow ReelFrameEdge(cairo_t* cr, int w, int h) {
    const PageWindow win{7 + kFrameX, 5 + kFrameY, 556, 260};
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_rectangle(cr, win.x, win.y, win.w, win.h);
    cairo_clip(cr);
    PaintFinished(cr, ImageList::Reels, kReelsReelFrame, kFrameX, kFrameY);
    cairo_restore(cr);
    return win;
}

PageWindow OwnFrame(cairo_t* cr, int w, int h) {
    const double b = 5;
    GildedFrame(cr, w, h, b, 0.02, 10);
    return PageWindow{b, b, w - 2 * b, h - 2 * b};
}

void PageFrame(cairo_t* cr, int w, int h, const std::string& title, uint32_t seed, bool inReelFrame = false) {
    Backdrop(cr, w, h, Hex(0x3a1a12), seed, 0.2);
    const PageWindow win = inReelFrame ? ReelFrameEdge(cr, w, h) : OwnFrame(cr, w, h);
    // A shadow inside the frame's inner edge sinks the page into the window,
    // and a fine gold line runs round its content.
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, win.x + i + 0.5, win.y + i + 0.5, win.w - 2 * i - 1, win.h - 2 * i - 1);
        SetColour(cr, Hex(0x0e0604), 0.55 - i * 0.13);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    RoundedRect(cr, win.x + 6.5, win.y + 5.5, win.w - 13, win.h - 11, 6);
    SetColour(cr, pal::Gold, 0.55);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    GoldText(cr, title, kSerif, 22, w / 2.0, 20, w - 60);
    cairo_move_to(cr, 60, 35.5);
    cairo_line_to(cr, w - 60, 35.5);
    SetColour(cr, pal::Gold, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A symbol picture (the middle-row picture of the reel symbol) in a small
// dark frame; a labelled tile when the symbol painter has nothing yet.
void SymbolTile(cairo_t* cr, int symbol, double x, double y, double w, double h) {
    RoundedRect(cr, x, y, w, h, 5);
    FillVertical(cr, y, y + h, Hex(0xf2e6cc), Hex(0xc8b088));
    cairo_new_path(cr);
    if (!Embed(cr, ImageList::Items, kItemsCenter + symbol, PaintItems, x + 2, y + 2, w - 4, h - 4))
        TextCentred(cr, std::to_string(symbol), Font(kSerif, h * 0.5), x + w / 2, y + h / 2, Hex(0x5a0e0a));
    GoldFrame(cr, x, y, w, h, 5, 2);
}

std::string Pays(int symbol) {
    std::string s;
    for (int n = 5; n >= 3; --n) {
        s += "<b>" + std::to_string(n) + "</b>  " + std::to_string(PayTable[symbol * 3 + n - 3]);
        if (n > 3) s += "\n";
    }
    return s;
}

void PayEntry(cairo_t* cr, int symbol, double x, double y) {
    SymbolTile(cr, symbol, x, y, 64, 68);
    Paragraph(cr, Pays(symbol), Font("Liberation Sans", 14), x + 70, y + 6, 60, kText, 2);
}

void PageCredit(cairo_t* cr, int w, int h) {
    PageFrame(cr, w, h, "CHOOSE THE VALUE OF A CREDIT", 71);
    // Shelf: a lit top edge, then the face.
    cairo_rectangle(cr, 5, kShelfTop, w - 10, 4);
    SetColour(cr, Hex(0xa87040));
    cairo_fill(cr);
    ShelfFace(cr, 5, w - 10, 0);
    for (int i = 0; i < 5; ++i) {
        const double cx = 59 + 111 * i;  // the tap and glass of barrel i hang below it
        Barrel(cr, cx, 62, 84, 132, 0, 0.0);
        Plaque(cr, cx - 24, 108, 48, 34, 5, 2);
        TextFit(cr, kValues[i], kSerif, 22, cx, 125, 40, Hex(0xfff0c0), 1.2, Hex(0x2a0806));
        TextCentred(cr, std::to_string(2 * i + 1), Font(kSans, 16), cx + 28, 246, Hex(0xffe6a0), 1.2);
        TextCentred(cr, "key", Font(kNarrow, 9), cx + 28, 232, kDim);
    }
    TextCentred(cr, "one credit is worth", Font("Liberation Serif Italic", 12), w / 2.0, 48, kDim);
}

void PageLines(cairo_t* cr, int w, int h) {
    PageFrame(cr, w, h, "THE NINE LINES", 72);
    const double cw = 24, ch = 15, gw = 5 * cw, gh = 3 * ch;
    for (int line = 0; line < 9; ++line) {
        const int col = line % 3, row = line / 3;
        const double bx = 28 + col * 178, by = 46 + row * 64;
        // Number badge.
        cairo_arc(cr, bx + 11, by + gh / 2, 11, 0, 2 * M_PI);
        FillVertical(cr, by, by + gh, Hex(0xd83a1a), Hex(0x7a0e08));
        SetColour(cr, pal::Gold);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        TextCentred(cr, std::to_string(line + 1), Font(kSans, 14), bx + 11, by + gh / 2, Hex(0xfff4c0));
        const double gx = bx + 28, gy = by;
        RoundedRect(cr, gx - 2, gy - 2, gw + 4, gh + 4, 3);
        SetColour(cr, Hex(0x140a08));
        cairo_fill(cr);
        for (int r = 0; r < 5; ++r)
            for (int w3 = 0; w3 < 3; ++w3) {
                const bool on = LineTable[line][r] == w3;
                cairo_rectangle(cr, gx + r * cw + 1, gy + w3 * ch + 1, cw - 2, ch - 2);
                SetColour(cr, on ? Hex(0xe8b040) : Hex(0x4a2a1c));
                cairo_fill(cr);
            }
        for (int r = 0; r < 5; ++r) {
            const double x = gx + r * cw + cw / 2, y = gy + LineTable[line][r] * ch + ch / 2;
            if (r == 0)
                cairo_move_to(cr, x - cw / 2, y);
            cairo_line_to(cr, x, y);
            if (r == 4) cairo_line_to(cr, x + cw / 2, y);
        }
        SetColour(cr, Hex(0xc01810));
        cairo_set_line_width(cr, 3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    Paragraph(cr,
              "Keys <b>1 3 5 7 9</b> play 1, 3, 5, 7 or 9 lines, <b>0</b> sets the bet per line "
              "(1 to 20), <b>Enter</b> starts.",
              Font("Liberation Sans", 12), 40, 237, w - 60, kDim);
}

void PageWins1(cairo_t* cr, int w, int h) {
    PageFrame(cr, w, h, "WINNING COMBINATIONS", 73);
    // Wild and top symbol with their pays.
    PayEntry(cr, 0, 24, 46);
    GoldText(cr, "WILD", kSerif, 16, 196, 56, 100);
    Paragraph(cr, "stands for every paying symbol except", Font("Liberation Sans", 11), 160, 68, 124, kText);
    SymbolTile(cr, 6, 176, 100, 40, 40);
    Paragraph(cr, "3 or more wilds pay on their own", Font("Liberation Sans", 11), 160, 144, 120, kDim);
    PayEntry(cr, 6, 24, 150);
    // Free games.
    const double fx = 300;
    SymbolTile(cr, 10, fx, 46, 64, 68);
    std::string free;
    for (int n = 5; n >= 3; --n) {
        const int games = n == 3 ? 5 : n == 4 ? 10 : 20;
        free += "<b>" + std::to_string(n) + "</b>  " + std::to_string(games) + " free games";
        if (n > 3) free += "\n";
    }
    GoldText(cr, "FREE GAMES", kSerif, 15, fx + 72 + 60, 56, 150);
    Paragraph(cr, free, Font("Liberation Sans", 13), fx + 72, 66, 180, kText, 1);
    // Bonus.
    SymbolTile(cr, 9, fx, 150, 64, 68);
    GoldText(cr, "BONUS", kSerif, 15, fx + 72 + 60, 160, 150);
    Paragraph(cr, "<b>3</b> or more start the bonus game", Font("Liberation Sans", 13), fx + 72, 172, 180, kText, 1);
    Paragraph(cr, "Pays are multiplied by the bet per line. Free games and bonus symbols count anywhere on the screen.",
              Font("Liberation Serif Italic", 12), 24, 229, 520, kDim);
}

void PageWins2(cairo_t* cr, int w, int h) {
    PageFrame(cr, w, h, "WINNING COMBINATIONS", 74);
    const int order[7] = {7, 1, 4, 5, 3, 8, 2};
    for (int k = 0; k < 7; ++k) {
        const double x = k < 4 ? 18 + k * 136 : 86 + (k - 4) * 136;
        const double y = k < 4 ? 44 : 120;
        PayEntry(cr, order[k], x, y);
    }
    Paragraph(cr,
              "A run of 3, 4 or 5 equal symbols side by side on a played line wins, anywhere along the line; "
              "the wins of all lines are added. Pays are multiplied by the bet per line.",
              Font("Liberation Sans", 12), 30, 200, w - 60, kDim);
}

void PageDouble(cairo_t* cr, int w, int h) {
    PageFrame(cr, w, h, "DOUBLE UP", 75);
    Paragraph(cr,
              "Press <b>0</b> on a win to risk it (not in free games).\n"
              "Pick one of the four cards with <b>3\u00a05\u00a07\u00a09</b>;\n"
              "it must beat the dealer's card.\n"
              "<b>Higher</b> card: the win doubles.  <b>Equal</b>: it stays.\n"
              "<b>Lower</b> card: the win is lost.  The <b>joker</b> beats every card.\n"
              "Key <b>1</b> changes the dealer's card, once per double up.\n"
              "<b>Enter</b> collects the win.",
              Font("Liberation Sans", 13), 22, 46, 330, kText, 4);
    // The table: the dealer card, a face-down card and the joker.
    const double cw = 55, chh = 81;
    Embed(cr, ImageList::Card, kCardFace + 51, PaintCard, 370, 60, cw, chh);
    Embed(cr, ImageList::Card, kCardBack, PaintCard, 432, 60, cw, chh);
    Embed(cr, ImageList::Card, kCardJoker, PaintCard, 494, 60, cw, chh);
    TextCentred(cr, "dealer", Font("Liberation Serif Italic", 12), 370 + cw / 2, 152, kDim);
    TextCentred(cr, "your pick", Font("Liberation Serif Italic", 12), 432 + cw / 2, 152, kDim);
    TextCentred(cr, "joker", Font("Liberation Serif Italic", 12), 494 + cw / 2, 152, kDim);
    GoldText(cr, "x2", kSerif, 40, 460, 200, 120);
    // The four cards to choose from with their keys, and the dealer's card.
    Embed(cr, ImageList::Card, kCardFace + 20, PaintCard, 30, 186, 34, 50);
    TextCentred(cr, "1", Font(kSans, 13), 47, 247, Hex(0xffe6a0), 1.2);
    for (int i = 0; i < 4; ++i) {
        const double x = 100 + i * 50;
        Embed(cr, ImageList::Card, kCardBack, PaintCard, x, 186, 34, 50);
        TextCentred(cr, std::to_string(3 + 2 * i), Font(kSans, 13), x + 17, 247, Hex(0xffe6a0), 1.2);
    }
}

void PageBonus(cairo_t* cr, int w, int h) {
    PageFrame(cr, w, h, "BONUS GAME", 76);
    Paragraph(cr,
              "<b>3</b> or more bonus symbols start the bonus game.\n"
              "Open the barrels with <b>1\u00a03\u00a05\u00a07\u00a09</b>, or <b>Enter</b> for a random one. Each barrel "
              "pays <b>1 to 50 times the total bet</b> until an empty barrel ends the game.\n"
              "After all five barrels, pick the objects again for multipliers; a\u00a0multiplier of\u00a0"
              "<b>0</b> takes that prize back. <b>Enter</b> ends the game.",
              Font("Liberation Sans", 13), 22, 46, 350, kText, 4);
    for (int i = 0; i < 3; ++i) Barrel(cr, 410 + i * 52, 56 + (i % 2) * 14, 44, 64, i == 1 ? 0.8 : 0, 0);
    Glow(cr, 462, 58, 26, Hex(0xffd060), 0.5);
    // What the barrels hold: the five objects at rest (the third frame of each
    // kind), as the bonus game shows them.
    // Each object stands centred on x 50 - dx of its picture (dx its draw
    // offset in the bonus game); all at one scale, as in the game.
    const int objects[5] = {kBonusBottle + 2, kBonusPan + 2, kBonusMeat + 2, kBonusHat + 2, kBonusBox + 2};
    const int offsets[5] = {-14, -30, 20, -32, -15};
    const double k = 0.8;
    for (int i = 0; i < 5; ++i) {
        const PictureInfo& info = PictureAt(ImageList::Bonus, objects[i]);
        const double ow = info.Width * k, oh = info.Height * k;
        const double cx = 62 + i * 92;
        Embed(cr, ImageList::Bonus, objects[i], PaintBonus, cx - (50 - offsets[i]) * k, 244 - oh, ow, oh);
    }
    GoldText(cr, "x50", kSerif, 34, 515, 205, 80);
}

void ServiceScreen(cairo_t* cr, int w, int h) {
    PageFrame(cr, w, h, "SERVICE", 81, true);
    // The balance is drawn centred on x 166 with its top at y 103.
    Window(cr, 100, 96, 132, 32, 5);
    GoldText(cr, "BALANCE", kSerif, 18, 57, 112, 78);
    TextCentred(cr, kServiceBalanceCaption, Font("Liberation Serif Italic", 12), 166, 140, kDim);
    Paragraph(cr,
              "<b>Alt + H</b> or <b>Alt + 0</b> opens this screen.\n"
              "<b>H</b>, <b>0</b> or a line key returns to the game.\n\n"
              "<b>Payout:</b> the player calls with <b>P</b>; the attendant pays the credit and confirms "
              "with <b>Alt</b>.",
              Font("Liberation Sans", 12), 300, 60, 240, kText, 3);
    Paragraph(cr, "Credit values 0.5  1  2  5  10", Font("Liberation Sans", 12), 30, 200, 240, kDim);
    Plaque(cr, 30, 220, 240, 24, 5, 2);
    TextCentred(cr, "9 LINES  -  BET 1 TO 20 PER LINE", Font(kNarrow, 12), 150, 232, kParchment);
}

}  // namespace

bool PaintMore(Canvas& c) {
    cairo_t* cr = c.cr;
    const int w = c.w, h = c.h, i = c.index;
    const auto in = [i](int first, int count) { return i >= first && i < first + count; };
    if (i == kMoreFreeGames) {
        FreeGamesBanner(cr, w, h);
    } else if (i == kMoreYourChoice) {
        YourChoice(cr, w, h);
    } else if (in(kMoreDenominationBadge, kMoreDenominationBadgeCount)) {
        CreditBadge(cr, w, h, i - kMoreDenominationBadge);
    } else if (i == kMoreHelpStart) {
        HelpStart(cr, w, h);
    } else if (in(kMoreHelpPage0, kMoreHelpPageCount)) {
        static void (*const pages[kMoreHelpPageCount])(cairo_t*, int, int) = {PageCredit, PageLines,  PageWins1,
                                                                              PageWins2,  PageDouble, PageBonus};
        pages[i - kMoreHelpPage0](cr, w, h);
    } else if (in(kMoreGlass, kMoreGlassCount)) {
        Glass(cr, w, h, i - kMoreGlass);
    } else if (i == kMoreTap) {
        Tap(cr, w, h);
    } else if (i == kMorePayoutPanel) {
        Sliv(cr, w, h);
    } else if (in(kMoreCallAttendant, kMoreCallAttendantCount)) {
        CallAttendant(cr, w, h, i == kMoreCallAttendant);
    } else if (i == kMoreHalfCredit) {
        HalfCredit(cr, w, h);
    } else if (i == kMoreServiceScreen) {
        ServiceScreen(cr, w, h);
    } else if (in(kMoreGreenDiablo, kMoreGreenDiabloCount)) {
        GreenDevil(cr, w, h, i - kMoreGreenDiablo);
    } else if (in(kMoreCreditsLit, kMoreCreditsLitCount)) {
        Indicator(cr, w, h, i - kMoreCreditsLit, true);
    } else if (in(kMoreCreditsDark, kMoreCreditsDarkCount)) {
        Indicator(cr, w, h, i - kMoreCreditsDark, false);
    } else {
        return false;
    }
    return true;
}

}  // namespace korvath::gen
