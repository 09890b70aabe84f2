// The figures and messages of the reels screen's lower area, painted by the
// reels list painter.
#pragma once

#include <cairo.h>

namespace korvath::gen::art {

bool PaintMan(cairo_t* cr, int pose);         // pose 1..7, 235x110
bool PaintCandle(cairo_t* cr, int frame);     // 0..1, 46x53
bool PaintFireBottle(cairo_t* cr, int frame); // 0..9, 22x41
bool PaintMessage(cairo_t* cr, int index, int w, int h);  // reels list 34..40
bool PaintBonusCell(cairo_t* cr, int frame);  // 0..8, 94x86
bool PaintBanner(cairo_t* cr);                // 221x100

}  // namespace korvath::gen::art
