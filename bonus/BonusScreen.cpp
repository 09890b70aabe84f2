// The bonus game screen: meters on the left panel, the devil in the centre,
// the five objects in a row, floating while at rest, with their prize and
// multiplier badges circling beneath them.
#include <algorithm>

#include "bonus/vBonus.h"
#include "core/MachineState.h"
#include "core/Wrap.h"
#include "screen/Backdrop.h"
#include "screen/Numbers.h"
#include "screen/Trig.h"

namespace korvath {

namespace {

struct Offset {
    int dx, dy;
};

// Where an object's picture sits relative to its barrel, by frame.
Offset BaseOffset(int32_t frame) {
    if (frame <= 14) return {0, 0};     // barrel
    if (frame <= 27) return {-14, 0};   // bottle
    if (frame <= 48) return {-30, -25}; // pan
    if (frame <= 69) return {20, 30};   // meat
    if (frame <= 80) return {-32, -10}; // hat
    if (frame <= 92) return {-15, 20};  // box
    return {8, 20};                     // empty barrel
}

// Frames at rest and the last won frames float up and down.
bool Floats(int32_t frame) {
    switch (frame) {
        case 17: case 30: case 51: case 72: case 83:
        case 26: case 39: case 55: case 76: case 88:
            return true;
        default:
            return false;
    }
}

void DrawCentrePanel(Machine& m) {
    Platform& p = *m.Form1;
    if (m.GameState == gsBonusIntro) {
        p.Draw(ImageList::Diablo, std::min(m.StateTicks / 4, 20), 244, 0);
        return;
    }
    p.Draw(ImageList::Diablo, 22, 244, 0);
    const int phi = (m.AnimTicks * 16 + 45) % 360;
    const int psi = (m.AnimTicks * 16 + 90) % 360;
    p.Draw(ImageList::Diablo, 21, 307 + FloorCos(phi, 8), 38 + FloorSin(psi, 6));
}

void DrawObject(Machine& m, int i) {
    Platform& p = *m.Form1;
    const int theta = (m.AnimTicks * 16 + 45 * i) % 360;
    int32_t f = m.BonusFrame[i];
    if (f == 69) f = 68 + (m.AnimTicks / 6) % 2;  // the spoilt meat twitches
    Offset o = BaseOffset(f);
    if (Floats(f)) o.dy += FloorCos(theta, 4);
    if (f <= 14) o.dx += FloorCos(theta, 3);
    if (f == 95) o.dx += FloorSin(theta, 3);
    // Frame 5, the first of the arriving barrel, is never shown.
    if (f > 5) p.Draw(ImageList::Bonus, f, 60 + 100 * i + o.dx, 250 + o.dy);

    const int y = 330 + FloorSin(theta, 3);
    if (m.BonusPrize[i] > 0) {
        const int x = 75 + FloorCos(theta, 3);
        p.Draw(ImageList::Bonus, 96, 100 * i + x, y);
        DrawNumber(m, m.BonusPrize[i], 1, 100 * i + x + 38, y + 4);
    }
    if (m.BonusMult[i] >= 0) {
        const int x = 52 + FloorCos(theta, 3);
        p.Draw(ImageList::Bonus, 97, 100 * i + x, y - 6);
        DrawNumber(m, m.BonusMult[i], 2, 100 * i + x + 17, y + 4);
    }
}

}  // namespace

void DrawBonusScreen(Machine& m) {
    Platform& p = *m.Form1;
    p.Draw(ImageList::Bonus, 0, 0, 0);
    p.Draw(ImageList::Bonus, 1, 492, 0);
    DrawCentrePanel(m);
    if (m.GameState == gsBonusIntro && m.StateTicks < 16) p.Draw(ImageList::Bonus, 2, 0, 357);
    p.Draw(ImageList::Bonus, 3 + (m.AnimTicks / 6) % 2, 267, 362);

    DrawNumber(m, WrapMul(m.BetPerLine, m.Lines), 0, 148, 137);
    DrawNumber(m, WrapSub(MoneyToCredits(m, m.Credit), m.DifferencePrize), 0, 148, 180);
    DrawNumber(m, m.Win, 0, 148, 223);
    p.Draw(ImageList::More, 1, 395, 428);

    for (int i = 0; i < 5; ++i) DrawObject(m, i);
    backdrop::DrawDenominationBadge(m);
}

}  // namespace korvath
