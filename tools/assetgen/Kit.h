// Small drawing helpers shared by the painters (cairo + pango).
#pragma once

#include <cairo.h>

#include <string>

namespace korvath::gen {

struct Rgb {
    double r, g, b;
};
constexpr Rgb Hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// The house palette: warm blacks, deep reds, gold, candle and fire.
namespace pal {
constexpr Rgb Black = Hex(0x140d0a);
constexpr Rgb Wood = Hex(0x3a2416);
constexpr Rgb DarkRed = Hex(0x5a0f0c);
constexpr Rgb Red = Hex(0xa01c14);
constexpr Rgb Gold = Hex(0xd9a53f);
constexpr Rgb PaleGold = Hex(0xf3d68a);
constexpr Rgb Flame = Hex(0xff8a1e);
constexpr Rgb Candle = Hex(0xffe6a0);
}  // namespace pal

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Vertical gradient from top colour to bottom colour over [y0, y1].
void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
// A gold bevelled frame along the current rounded rectangle.
void GoldFrame(cairo_t* cr, double x, double y, double w, double h, double r, double width);
// Text with pango: font like "Liberation Serif Bold 14" (or a pixel size via
// "px" helpers below), centred on (cx, cy); returns the text's width.
double TextCentred(cairo_t* cr, const std::string& text, const std::string& font, double cx, double cy,
                   Rgb colour, double outline = 0.0, Rgb outlineColour = pal::Black);

}  // namespace korvath::gen
