// The nine win lines and their cell frames. A line runs through the cells
// that LineTable names, one reel after the other, and on to both edges of the
// reel frame. Each line keeps its own small offset from the cell centres so
// that lines over the same cells lie side by side and every drawing fits the
// height of its picture.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/ArtReels.h"
#include "tools/assetgen/ArtReelsLines.h"
#include "tools/assetgen/Painter.h"
#include "math/ReelsMath.h"

namespace korvath::gen {

namespace art {

// Centre of the cell of reel k, row r, in the coordinates of a line picture
// (drawn at screen (37, 100)).
double CellCentreX(int k) { return 49 + 112 * k + 49 - 37; }
double CellCentreY(int r) { return (r == 0 ? 108 + 35 : r == 1 ? 180 + 52 : 292 + 35) - 100; }

double LineOffset(int j, int pictureHeight) {
    int low = 0;
    for (int k = 0; k < 5; ++k) low = std::max(low, int(LineTable[j][k]));
    return (pictureHeight - 4.5) - CellCentreY(low);
}

double LineY(int j, int k, int pictureHeight) { return CellCentreY(LineTable[j][k]) + LineOffset(j, pictureHeight); }

}  // namespace art

namespace {

void LinePath(cairo_t* cr, int j, int w, int h) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, art::LineY(j, 0, h));
    for (int k = 0; k < 5; ++k) cairo_line_to(cr, art::CellCentreX(k), art::LineY(j, k, h));
    cairo_line_to(cr, w, art::LineY(j, 4, h));
}

void DrawLine(Canvas& c, int j) {
    cairo_t* cr = c.cr;
    const Rgb col = art::LineColour(j);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    LinePath(cr, j, c.w, c.h);
    SetColour(cr, art::Scale(col, 0.3));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    LinePath(cr, j, c.w, c.h);
    SetColour(cr, col);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    LinePath(cr, j, c.w, c.h);
    SetColour(cr, art::Mix(col, Hex(0xfffdf0), 0.65));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // a bead on each cell the line passes
    for (int k = 0; k < 5; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, art::CellCentreX(k), art::LineY(j, k, c.h), 3.2, 0, 2 * M_PI);
        SetColour(cr, art::Mix(col, Hex(0xfffdf0), 0.8));
        cairo_fill(cr);
    }
}

void DrawFrame(Canvas& c, int j) {
    cairo_t* cr = c.cr;
    const Rgb col = art::LineColour(j);
    RoundedRect(cr, 3, 3, c.w - 6, c.h - 6, 9);
    SetColour(cr, art::Scale(col, 0.3));
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    SetColour(cr, col);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    SetColour(cr, art::Mix(col, Hex(0xfffdf0), 0.6));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // corner studs
    for (double x : {5.0, c.w - 5.0})
        for (double y : {5.0, c.h - 5.0}) {
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 4.2, 0, 2 * M_PI);
            SetColour(cr, art::Scale(col, 0.3));
            cairo_fill_preserve(cr);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
            art::Radial(cr, x - 1, y - 1, 4, {{0, Hex(0xfffdf0)}, {1, col}});
            cairo_new_path(cr);
        }
}

}  // namespace

bool PaintLine(Canvas& c) {
    if (c.index < 9)
        DrawLine(c, c.index);
    else
        DrawFrame(c, c.index - 9);
    return true;
}

}  // namespace korvath::gen
