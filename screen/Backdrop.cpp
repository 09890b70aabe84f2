#include "screen/Backdrop.h"

#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "screen/Numbers.h"

namespace korvath::backdrop {

namespace {

// ManAnim frame ('1' the first, kReelsManAnim) of each 16-tick step of the
// man's 832-tick cycle.
constexpr char kManSequence[] = "1234443256666666766556611111112344432556666766111111";
static_assert(sizeof kManSequence - 1 == 52);

}  // namespace

void DrawBackground(Machine& m) {
    Platform& p = *m.Form1;
    p.Draw(ImageList::Reels, kReelsScreen, 0, 0);
    p.Draw(ImageList::Reels, kReelsCandle + AnimFrame(m, kReelsCandleCount, 6), 272, 368);
    p.Draw(ImageList::Reels, kReelsManAnim + (kManSequence[AnimFrame(m, 52, 16)] - '1'), 0, 370);
}

void DrawTopMeters(Machine& m, int32_t paid, int32_t creditsShown, bool showCredits, bool showBetPerLine) {
    if (paid > 0) DrawNumber(m, paid, 0, 95, 12);
    if (showCredits) DrawNumber(m, creditsShown, 0, 265, 12);
    if (m.Lines > 0) DrawNumber(m, WrapMul(m.BetPerLine, m.Lines), 0, 419, 12);
    if (m.LastBet > 0) DrawNumber(m, m.LastBet, 0, 562, 12);
    if (showBetPerLine) DrawNumber(m, m.BetPerLine, 0, 377, 55);
}

void DrawDenominationBadge(Machine& m) {
    m.Form1->Draw(ImageList::More, kMoreDenominationBadge + m.DenominationIndex, 7, 395);
}

}  // namespace korvath::backdrop
