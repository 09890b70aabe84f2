// The double-up screen: the reels background with its meters, the dealer
// card and the four cards to choose from, turning phase by phase, the win
// and the result of the round.
#include "core/StateRoutines.h"
#include "poker/vPoker.h"
#include "screen/Backdrop.h"
#include "screen/GameGeometry.h"
#include "screen/Numbers.h"

namespace korvath {

namespace {

using geometry::kCardBottom;
using geometry::kCardTop;

// A card in turn phase f (0..7) narrows by 12 pixels on each side a phase:
// phases 0..3 show the back, 4..7 the face, 0 and 7 at full width.
void DrawTurningCard(Machine& m, int left, int right, int32_t flip, int32_t face) {
    const bool back = flip < 4;
    const int inset = 12 * (back ? flip : 7 - flip);
    m.Form1->Stretch(ImageList::Card, back ? kCardBack : face, left + inset, kCardTop, right - inset,
                     kCardBottom);
}

}  // namespace

void DrawCardScreen(Machine& m) {
    Platform& p = *m.Form1;
    backdrop::DrawBackground(m);
    const int32_t credits = MoneyToCredits(m, m.Credit);
    backdrop::DrawTopMeters(m, m.Paid, credits, credits > 0, credits > 0);

    for (int i = 0; i <= 4; ++i)
        DrawTurningCard(m, geometry::CardLeft(i), geometry::CardRight(i), m.CardFlip[i], m.CardValue[i]);

    p.Draw(ImageList::Reels, kReelsYourPrize, 385, 431);
    DrawNumber(m, m.Win, 0, 447, 450);

    if (m.StateTicks > 10) {
        using namespace geometry;
        if (m.GameState == gsCardWin) p.Draw(ImageList::Reels, kReelsYouWin, kYouWinX, kYouWinY);
        if (m.GameState == gsCardLose) p.Draw(ImageList::Reels, kReelsLose, kLoseX, kLoseY);
        if (m.GameState == gsCardDraw) p.Draw(ImageList::Reels, kReelsDraw, kDrawX, kDrawY);
    }
    backdrop::DrawDenominationBadge(m);
}

}  // namespace korvath
