// The art generator's painters: one function per image list, each in a file
// of its own (Paint<List>.cpp). A painter draws item `index` of its list on a
// cairo ARGB32 canvas of exactly the catalogue size, starting fully
// transparent (alpha 0). Antialiasing is welcome: afterwards the generator
// snaps every pixel either to fully opaque or, for pictures with a colour
// key, to the exact key colour, moves opaque pixels off the key colour and
// dithers the result to RGB565. Pictures without a colour key are composed
// over black. A painter returns false for an item it does not paint; the
// generator then draws the plain labelled placeholder.
#pragma once

#include <cairo.h>

#include "assets/Catalogue.h"

namespace korvath::gen {

struct Canvas {
    cairo_t* cr;
    int w;
    int h;
    ImageList list;
    int index;
    const PictureInfo& info;
};

bool PaintReels(Canvas& c);
bool PaintItems(Canvas& c);
bool PaintLine(Canvas& c);
bool PaintLineNum(Canvas& c);
bool PaintFonts(Canvas& c);
bool PaintCard(Canvas& c);
bool PaintBonus(Canvas& c);
bool PaintDiablo(Canvas& c);
bool PaintMore(Canvas& c);
// The service screen's caption under the balance, which the game draws as
// TotalIn - TotalOut: the stakes taken less the wins paid.
inline constexpr const char* kServiceBalanceCaption = "stakes - wins, whole units";
bool PaintCrazy(Canvas& c);
bool PaintAudit(Canvas& c);

}  // namespace korvath::gen
