// The attendant's audit screens: the page background (the cabinet's gold
// frame round the whole screen, a red title band with the word AUDIT, a dark
// table panel and a keys bar), the red panel of an armed period reset, the
// band behind every other table row and the page titles.
//
// The drawing code prints over these pictures at fixed places:
//   title band   (10, 8)-(630, 40): AUDIT at the left, the page title
//                picture at (130, 9), "page N of M" right-aligned to 618
//   table panel  (10, 44)-(630, 448), flat kPanel inside from (14, 47) to
//                (626, 445); rows of 13 pixels from y 49
//   keys bar     (10, 452)-(630, 474): the keys printed at y 456
#include <cmath>
#include <string>

#include "tools/assetgen/ArtScenes.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {
namespace {

using namespace scenes;

const char* const kSerif = "Liberation Serif Bold";
// Flat colours that are exact RGB565 levels, so the finishing pass leaves
// them undithered and the band and the panel meet without a seam.
const Rgb kPanel = Hex(Expand565(To565(0x100808)));
const Rgb kBand = Hex(Expand565(To565(0x211410)));

void Background(cairo_t* cr, int w, int h) {
    Backdrop(cr, w, h, Hex(0x3a1a12), 131, 0.2);
    GildedFrame(cr, w, h, 5, 0.01, 16);

    // Title band.
    Plaque(cr, 10, 8, 620, 32, 6, 2);
    GoldText(cr, "AUDIT", kSerif, 22, 70, 24, 96);
    for (double x : {127.5, 538.5}) {
        cairo_move_to(cr, x, 13);
        cairo_line_to(cr, x, 35);
        SetColour(cr, pal::Gold, 0.7);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }

    // Table panel: a recessed window, flat inside, a fine gold line round it.
    Window(cr, 10, 44, 620, 404, 5);
    cairo_rectangle(cr, 14, 47, 612, 398);
    SetColour(cr, kPanel);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 14 + i + 0.5, 47 + i + 0.5, 612 - 2 * i - 1, 398 - 2 * i - 1);
        SetColour(cr, Hex(0x040202), 0.5 - i * 0.15);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }

    // Keys bar.
    Plaque(cr, 10, 452, 620, 22, 5, 1.5, Hex(0x3a120c), Hex(0x1c0806));
}

// The keys bar turned to a warning: brighter red, a thicker gold frame.
void ArmedPanel(cairo_t* cr, int w, int h) {
    Plaque(cr, 0, 0, w, h, 5, 2, Hex(0xb82a18), Hex(0x601008));
}

void TitlePicture(cairo_t* cr, int w, int h, const std::string& title) {
    GoldText(cr, title, kSerif, 20, w / 2.0, h / 2.0, w - 8);
}

}  // namespace

bool PaintAudit(Canvas& c) {
    cairo_t* cr = c.cr;
    static const char* const kTitles[kAuditTitleCount] = {"METERS", "BILLS AND PAYOUTS", "GAME STATISTICS",
                                                          "EVENT LOG", "MACHINE IDENTITY", "GAME RECALL"};
    const int i = c.index;
    if (i == kAuditBackground) {
        Background(cr, c.w, c.h);
    } else if (i == kAuditArmedPanel) {
        ArmedPanel(cr, c.w, c.h);
    } else if (i == kAuditRowBand) {
        SetColour(cr, kBand);
        cairo_paint(cr);
    } else if (i >= kAuditTitle && i < kAuditTitle + kAuditTitleCount) {
        TitlePicture(cr, c.w, c.h, kTitles[i - kAuditTitle]);
    } else {
        return false;
    }
    return true;
}

}  // namespace korvath::gen
