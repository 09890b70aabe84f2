// Helpers shared by the painters of the reels screen: the reel symbols, the
// reel cylinder (its shading and the squeeze of the outer rows), the colours
// of the nine lines and the screen background that the opaque pictures of
// the lower area are painted over.
#pragma once

#include <cairo.h>

#include <pango/pangocairo.h>

#include <cstdint>
#include <vector>

#include "tools/assetgen/Kit.h"

namespace korvath::gen::art {

// Premultiplied ARGB32 pixels, row after row (stride = 4 * w).
struct Image {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;
};

// Bright colour of line j (0..8): the line drawing, its cell frame and its
// number markers share it.
Rgb LineColour(int j);

// Reel symbol s (0..10) drawn on a transparent canvas of 98x104.
void DrawSymbol(cairo_t* cr, int s);
// The same as a picture (built once, shared).
const Image& SymbolImage(int s);

// Reel cylinder. Reel coordinates: y 0..260 from the top of the reel window
// (screen y 105). Brightness factor of the cylinder at y.
double ReelShade(double y);
// Strip coordinate of reel row y (0 at the reel's middle).
double StripAt(double y);
// The parchment of the reel background at reel x 0..98, reel y, shaded.
void ReelBackgroundPixel(double x, double y, double& r, double& g, double& b);

// Copies an image onto the canvas at (x, y) (sets the pixels: the canvas is
// flushed, written and marked dirty).
void PutImage(cairo_t* cr, const Image& img, int x, int y);
// Reads the canvas' own pixels into an image.
Image GetImage(cairo_t* cr);

// The whole screen background (640x480), also painted under the opaque
// pictures of the lower area (translated to their place) so they sit on it
// without a seam.
void DrawScreenBackground(cairo_t* cr);
// The colour of the message board under the reels (the messages' ground).
constexpr unsigned kMessageBoard = 0x140a08;

// A pango layout of the text (caller unrefs it).
PangoLayout* Layout(cairo_t* cr, const char* font, const char* text);

// Small helpers.
void Fill(cairo_t* cr, Rgb c, double a = 1.0);
void Stroke(cairo_t* cr, Rgb c, double width);
void LinearV(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, Rgb>> stops);
void LinearH(cairo_t* cr, double x0, double x1, std::initializer_list<std::pair<double, Rgb>> stops);
void Radial(cairo_t* cr, double cx, double cy, double r, std::initializer_list<std::pair<double, Rgb>> stops);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb a, double f);
struct InkBox {
    double x, y, w, h;
};
// Ink extents of a text in a pango font ("DejaVu Sans Bold 12").
InkBox InkOf(cairo_t* cr, const char* font, const char* text);
// Text as a path, its ink scaled to tw x th and centred on (cx, cy).
void TextFit(cairo_t* cr, const char* text, const char* font, double cx, double cy, double tw, double th);
// Text as a path, centred on (cx, cy) by its ink; the path is left in cr.
void TextPath(cairo_t* cr, const char* text, const char* font, double cx, double cy, double sx = 1.0,
              double sy = 1.0);
// Gold text with a dark outline (outline width in pixels).
void GoldText(cairo_t* cr, const char* text, const char* font, double cx, double cy, double outline,
              Rgb outlineColour = Hex(0x2a1206));
// A flame shape based at (x, y) rising by h with half width w, bent by lean.
void FlamePath(cairo_t* cr, double x, double y, double w, double h, double lean);
void Flame(cairo_t* cr, double x, double y, double w, double h, double lean);
// Deterministic noise in 0..1.
double Noise(uint32_t a, uint32_t b, uint32_t seed);

}  // namespace korvath::gen::art
