// The line number markers beside the reels: a badge in the colour of the
// line, pointing at the reels, on the dark marker column of the screen.
#include <string>

#include "tools/assetgen/ArtReels.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {

namespace {

// Marker row (0 = top) of each line on the screen, so that the badge sits on
// the matching piece of the background.
constexpr int kMarkerRow[9] = {4, 1, 7, 0, 8, 2, 6, 3, 5};

}  // namespace

bool PaintLineNum(Canvas& c) {
    cairo_t* cr = c.cr;
    const int line = c.index % 9;
    const bool left = c.index < 9;
    const double sx = left ? 0 : 604;
    cairo_save(cr);
    cairo_translate(cr, -sx, -(96 + 31 * kMarkerRow[line]));
    art::DrawScreenBackground(cr);
    cairo_restore(cr);

    const Rgb col = art::LineColour(line);
    const double w = c.w, h = c.h;
    // badge with a point towards the reels; the reel frame covers the
    // columns next to it (screen x 37..39 and 604..607), so the tip stops short
    cairo_new_path(cr);
    if (left) {
        cairo_move_to(cr, 3, 5);
        cairo_line_to(cr, w - 14, 5);
        cairo_line_to(cr, w - 4.5, h / 2);
        cairo_line_to(cr, w - 14, h - 5);
        cairo_line_to(cr, 3, h - 5);
        cairo_close_path(cr);
    } else {
        cairo_move_to(cr, w - 3, 5);
        cairo_line_to(cr, 14, 5);
        cairo_line_to(cr, 5.5, h / 2);
        cairo_line_to(cr, 14, h - 5);
        cairo_line_to(cr, w - 3, h - 5);
        cairo_close_path(cr);
    }
    art::Stroke(cr, Hex(0x140806), 3.5);
    art::LinearV(cr, 5, h - 5, {{0, art::Mix(col, Hex(0xfffdf0), 0.55)}, {0.5, col}, {1, art::Scale(col, 0.45)}});
    SetColour(cr, Hex(0xf2c24c));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const std::string text(1, char('1' + line));
    const double cx = left ? (3 + w - 14) / 2 + 1 : (14 + w - 3) / 2 - 1;
    art::TextPath(cr, text.c_str(), "DejaVu Sans Bold 13", cx, h / 2);
    art::Stroke(cr, Hex(0x140806), 3);
    art::Fill(cr, Hex(0xfffbe8));
    cairo_new_path(cr);
    return true;
}

}  // namespace korvath::gen
