// Helpers shared by the feature-screen painters (cards, bonus game, the
// devil of the centre panel, messages and help pages, the super win).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/assetgen/Kit.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen::scenes {

// A pango font description with a pixel size: Font("Liberation Serif Bold", 14).
std::string Font(const std::string& family, double px);

// Deterministic hash noise in [0, 1).
double Hash(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1) with the given cell size.
double Noise(double x, double y, double cell, uint32_t seed);

Rgb Mix(Rgb a, Rgb b, double t);

struct Stop {
    double At;
    Rgb Colour;
};
// Fill the current path with a linear gradient from (x0, y0) to (x1, y1), or
// a radial one between two circles; `preserve` keeps the path.
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops,
                bool preserve = false);
void FillRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                std::initializer_list<Stop> stops, bool preserve = false);
Rgb Scale(Rgb a, double k);

// Fills the whole canvas with a warm dark texture (stone or wood grain),
// darker towards the edges; `seed` picks the noise.
void Backdrop(cairo_t* cr, int w, int h, Rgb base, uint32_t seed, double grain = 0.25);
// The reel frame's make round the whole canvas, `b` wide: a gold band lit at
// the top and shaded at the bottom (its light and shade `edge` deep, as a
// share of the height), a light outer and a dark inner line, and `rivets` + 1
// rivets along the top and the bottom.
void GildedFrame(cairo_t* cr, int w, int h, double b, double edge, int rivets);
// Dark red plaque with a gold frame.
void Plaque(cairo_t* cr, double x, double y, double w, double h, double r, double frame = 3.0,
            Rgb fillTop = Hex(0x6a1410), Rgb fillBottom = Hex(0x2a0806));
// A dark recessed window (for a number drawn over the picture).
void Window(cairo_t* cr, double x, double y, double w, double h, double r);

// Text centred on (cx, cy) shrunk so it is no wider than maxWidth.
void TextFit(cairo_t* cr, const std::string& text, const std::string& family, double px, double cx, double cy,
             double maxWidth, Rgb colour, double outline = 0.0, Rgb outlineColour = pal::Black);
// Gold text with a dark outline and a light top.
void GoldText(cairo_t* cr, const std::string& text, const std::string& family, double px, double cx, double cy,
              double maxWidth, double outline = 1.5);
// Left-aligned text of several lines with pango markup, wrapped at `width`;
// returns the height used.
double Paragraph(cairo_t* cr, const std::string& markup, const std::string& font, double x, double y, double width,
                 Rgb colour, double spacing = 0.0);

// A French suit pip centred on (cx, cy), `size` its height. Suits: 0
// diamonds, 1 clubs, 2 spades, 3 hearts.
void SuitPath(cairo_t* cr, int suit, double cx, double cy, double size);
Rgb SuitColour(int suit);

// A candle flame with its tip at (x, y - h), base at (x, y); phase 0..1 bends it.
// `glow` adds a soft halo around it (keep it off where the halo would be cut
// at a picture's edge).
void Flame(cairo_t* cr, double x, double y, double w, double h, double phase, double alpha = 1.0, bool glow = true);
// A soft glow disc of colour c.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);

// A wooden barrel standing upright, centred on cx, with its top at `top`
// and given height and width; `open` 0..1 lifts the lid to one side,
// `roll` turns the staves (for rolling).
void Barrel(cairo_t* cr, double cx, double top, double w, double h, double open, double roll);

// The devil's head, drawn centred on (cx, cy) with head width `s`. `skin`
// the colour; `grin` 0..1; `look` -1..1 moves the eyes.
struct DevilLook {
    Rgb Skin = Hex(0xb3201a);
    Rgb Dark = Hex(0x4a0a08);
    double Grin = 0.6;
    double Look = 0.0;
    double Tilt = 0.0;  // radians
};
void DevilHead(cairo_t* cr, double cx, double cy, double s, const DevilLook& look);
// A whole seated/standing devil for the centre panel: feet at (cx, baseY),
// total height h.
void DevilFigure(cairo_t* cr, double cx, double baseY, double h, const DevilLook& look, double armRaise,
                 double tailPhase);

}  // namespace korvath::gen::scenes

namespace korvath::gen::scenes {

// Paints item `index` of `list` with `painter` on a canvas of its catalogue
// size and draws that picture scaled into the rectangle (x, y, w, h).
// Returns false (drawing nothing) when the painter declines the item.
bool Embed(cairo_t* cr, ImageList list, int index, bool (*painter)(Canvas&), double x, double y, double w, double h);

// Paints item `index` of `list` as the game shows it, pixel for pixel (its
// finished RGB565 colours, key pixels in the key colour), with its top-left
// corner at (x, y) on the canvas. Pixels of exact RGB565 colours come out of
// the finishing unchanged, so a picture that shows part of another one
// through this matches it exactly.
void PaintFinished(cairo_t* cr, ImageList list, int index, int x, int y);

}  // namespace korvath::gen::scenes

namespace korvath::gen::scenes {

// The bonus game's tavern room (wall, hearth, floor) as seen on the
// 640x480 screen, painted with screen point (ox, oy) at the canvas origin.
// Without `hearth` only the textured wall and floor are painted.
void TavernScene(cairo_t* cr, double ox, double oy, bool hearth = true);

// A cartoon smoke cloud of opaque puffs around (cx, cy), radius r.
void Smoke(cairo_t* cr, double cx, double cy, double r, uint32_t seed, Rgb colour = Hex(0x8a8078));
// Gold coins heaped around (cx, cy) up to width w.
void Coins(cairo_t* cr, double cx, double cy, double w, int count, uint32_t seed);
// A four-pointed sparkle.
void Sparkle(cairo_t* cr, double cx, double cy, double r, Rgb colour = Hex(0xfff4c0));

}  // namespace korvath::gen::scenes
