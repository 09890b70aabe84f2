// The bonus game screen: meters on the left panel, the devil in the centre,
// the five objects in a row, floating while at rest, with their prize and
// multiplier badges circling beneath them.
#include <algorithm>

#include "bonus/vBonus.h"
#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "screen/Backdrop.h"
#include "screen/BonusFrames.h"
#include "screen/GameGeometry.h"
#include "screen/Numbers.h"
#include "screen/Trig.h"

namespace korvath {

namespace {

using geometry::Offset;

// The bonus game's landmark frames are pictures of the bonus list.
static_assert(bonus::kBarrelOpen == kBonusBarrel + kBonusBarrelCount - 1 && bonus::kEmptyFirst == kBonusEmptyBarrel &&
              bonus::kEmptyRest == kBonusEmptyBarrel + kBonusEmptyBarrelCount - 1);
static_assert(bonus::kKindFirst[0] == kBonusBottle && bonus::kKindFirst[1] == kBonusPan &&
              bonus::kKindFirst[2] == kBonusMeat && bonus::kKindFirst[3] == kBonusHat &&
              bonus::kKindFirst[4] == kBonusBox);

// The last frame of the spoilt meat, which twitches between it and the one before.
constexpr int32_t kMeatSpoilt = kBonusMeat + kBonusMeatCount - 1;

// Frames at rest and the last won frames float up and down.
bool Floats(int32_t frame) {
    for (int kind = 0; kind < 5; ++kind)
        if (frame == bonus::kKindRest[kind] || frame == bonus::kKindWonLast[kind]) return true;
    return false;
}

void DrawCentrePanel(Machine& m) {
    Platform& p = *m.Form1;
    if (m.GameState == gsBonusIntro) {
        p.Draw(ImageList::Diablo, kDiabloRising + std::min(m.StateTicks / 4, kDiabloRisingCount - 1), 244, 0);
        return;
    }
    p.Draw(ImageList::Diablo, kDiabloBackground, 244, 0);
    const int phi = (m.AnimTicks * 16 + 45) % 360;
    const int psi = (m.AnimTicks * 16 + 90) % 360;
    p.Draw(ImageList::Diablo, kDiabloFreeDiablo, 307 + FloorCos(phi, 8), 38 + FloorSin(psi, 6));
}

void DrawObject(Machine& m, int i) {
    Platform& p = *m.Form1;
    const int theta = (m.AnimTicks * 16 + 45 * i) % 360;
    int32_t f = m.BonusFrame[i];
    if (f == kMeatSpoilt) f = kMeatSpoilt - 1 + (m.AnimTicks / 6) % 2;
    Offset o = geometry::ObjectOffset(f);
    if (Floats(f)) o.dy += FloorCos(theta, 4);
    if (f <= bonus::kBarrelOpen) o.dx += FloorCos(theta, 3);
    if (f == bonus::kEmptyRest) o.dx += FloorSin(theta, 3);
    // The first frame of the arriving barrel is never shown.
    using namespace geometry;
    if (f > kBonusBarrel) p.Draw(ImageList::Bonus, f, ObjectX(i) + o.dx, kObjectY + o.dy);

    const int y = kBadgeY + FloorSin(theta, 3);
    if (m.BonusPrize[i] > 0) {
        const int x = PrizeBadgeX(i) + FloorCos(theta, 3);
        p.Draw(ImageList::Bonus, kBonusWinBadge, x, y);
        DrawNumber(m, m.BonusPrize[i], 1, x + kPrizeNumberDx, y + kBadgeNumberDy);
    }
    if (m.BonusMult[i] >= 0) {
        const int x = MultBadgeX(i) + FloorCos(theta, 3);
        p.Draw(ImageList::Bonus, kBonusMultBadge, x, y + kMultBadgeDy);
        DrawNumber(m, m.BonusMult[i], 2, x + kMultNumberDx, y + kBadgeNumberDy);
    }
}

}  // namespace

void DrawBonusScreen(Machine& m) {
    Platform& p = *m.Form1;
    p.Draw(ImageList::Bonus, kBonusLeftScreen, 0, 0);
    p.Draw(ImageList::Bonus, kBonusRightScreen, 492, 0);
    DrawCentrePanel(m);
    if (m.GameState == gsBonusIntro && m.StateTicks < 16) p.Draw(ImageList::Bonus, kBonusCaption, 0, 357);
    p.Draw(ImageList::Bonus, kBonusCandle + (m.AnimTicks / 6) % kBonusCandleCount, 267, 362);

    DrawNumber(m, WrapMul(m.BetPerLine, m.Lines), 0, 148, 137);
    DrawNumber(m, WrapSub(MoneyToCredits(m, m.Credit), m.DifferencePrize), 0, 148, 180);
    DrawNumber(m, m.Win, 0, 148, 223);
    p.Draw(ImageList::More, kMoreYourChoice, 395, 428);

    for (int i = 0; i < 5; ++i) DrawObject(m, i);
    backdrop::DrawDenominationBadge(m);
}

}  // namespace korvath
