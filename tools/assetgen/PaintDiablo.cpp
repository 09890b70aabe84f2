// The centre panel of the bonus game: the hearth of the tavern, the devil
// rising out of its fire (21 frames, played once), and the devil figure that
// floats in front of the hearth afterwards.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/ArtScenes.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {
namespace {

using namespace scenes;

constexpr double kPanelX = 244;
// The floating figure is drawn at about (307, 38) on the screen, that is
// (63, 38) in the panel; the last rising frame puts the devil there too.
constexpr double kFigureX = 63 + 5, kFigureY = 38 + 6;
constexpr double kFigureW = 169, kFigureH = 228;
constexpr double kHearthFloor = 345;

void Figure(cairo_t* cr, double ox, double oy, double arms, double grin, double tail) {
    DevilLook lk;
    lk.Grin = grin;
    DevilFigure(cr, ox + kFigureW / 2 - 6, oy + kFigureH - 4, kFigureH - 8, lk, arms, tail);
}

void Rising(cairo_t* cr, int frame) {
    TavernScene(cr, kPanelX, 0);
    const double cx = (270 + 466) / 2.0 - kPanelX;
    // Fire flares up in the hearth, the devil climbs out of it.
    const double flare = frame < 4 ? (frame + 1) / 4.0 : frame < 16 ? 1.0 : 1.0 - (frame - 15) / 6.0;
    const double rise = std::clamp((frame - 3) / 11.0, 0.0, 1.0);
    const double ease = 1 - (1 - rise) * (1 - rise);
    const double figY = kFigureY + (1 - ease) * (kHearthFloor - kFigureY + 10);
    // The left arm goes up in triumph, then settles into the floating
    // figure's pose, so the last frame hands over to it smoothly.
    const double arms = frame < 15 ? 0.0 : frame <= 17 ? (frame - 14) / 3.0 : 1.0 - 0.65 * (frame - 17) / 3.0;
    if (frame >= 3) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, 248, kHearthFloor + 2);
        cairo_clip(cr);
        if (frame >= 15 && frame < 20) Glow(cr, cx, 150, 110, pal::Flame, 0.3);
        Figure(cr, kFigureX, figY, arms, frame >= 20 ? 0.8 : frame >= 16 ? 1.0 : 0.5, frame >= 20 ? 0.0 : frame * 0.13);
        cairo_restore(cr);
    }
    // Flames in front of the rising devil, their glow kept inside the panel
    // and off the floor in front of the hearth: it dies out above y 362, where
    // the candle (its own picture, painted with the plain room) stands.
    cairo_save(cr);
    cairo_translate(cr, cx, kHearthFloor - 20);
    cairo_scale(cr, 1, 0.3);
    Glow(cr, 0, 0, 120, pal::Flame, 0.4 * flare);
    cairo_restore(cr);
    for (int i = 0; i < 9; ++i) {
        const double x = 270 - kPanelX + 14 + i * 21;
        const double fh = (30 + 50 * Hash(i, frame, 77)) * (0.4 + 1.2 * flare);
        Flame(cr, x, kHearthFloor + 4, 22 + 10 * flare, fh, Hash(i, frame + 1, 78), 0.95, false);
    }
    if (flare > 0.5)
        for (int i = 0; i < 8; ++i)
            Sparkle(cr, cx + (Hash(i, frame, 79) - 0.5) * 180, 80 + Hash(i, frame, 80) * 240, 2 + 3 * Hash(i, 2, 81),
                    Hex(0xffc060));
}

}  // namespace

bool PaintDiablo(Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (c.index >= kDiabloRising && c.index < kDiabloRising + kDiabloRisingCount) {
        Rising(cr, c.index - kDiabloRising);
    } else if (c.index == kDiabloFreeDiablo) {
        Figure(cr, 0, 0, 0.35, 0.8, 0.0);
    } else if (c.index == kDiabloBackground) {
        TavernScene(cr, kPanelX, 0);
    } else {
        return false;
    }
    return true;
}

}  // namespace korvath::gen
