#include "assets/gen/ArtReelsParts.h"

#include <cmath>

#include "assets/gen/ArtReels.h"

namespace korvath::gen::art {

bool PaintMan(cairo_t*, int) { return false; }
bool PaintCandle(cairo_t*, int) { return false; }
bool PaintFireBottle(cairo_t*, int) { return false; }
bool PaintMessage(cairo_t*, int, int, int) { return false; }
bool PaintBonusCell(cairo_t*, int) { return false; }
bool PaintBanner(cairo_t*) { return false; }

}  // namespace korvath::gen::art
