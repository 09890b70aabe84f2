// The help pages: five pictures over the reels background with the meters
// still visible. The bet button turns the page, the help button leaves.
#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "features/HelpMode.h"
#include "screen/Backdrop.h"

namespace korvath {

namespace {
constexpr int kLastPage = 5;
}  // namespace

void HelpTick(Machine& m) {
    m.AvailablePrize = 0;
    m.Paid = 0;
    NormaliseBet(m);
    if (m.BtnBet) {
        ++m.HelpPage;
        if (m.HelpPage > kLastPage) m.HelpPage = 1;
        PlaySound(m, sndBet);
    }
    if (m.BtnHelp) {
        m.GameState = gsIdle;
        PlaySound(m, sndBet);
    }
}

void DrawHelpScreen(Machine& m) {
    Platform& p = *m.Form1;
    backdrop::DrawBackground(m);
    const int32_t credits = MoneyToCredits(m, m.Credit);
    backdrop::DrawTopMeters(m, WrapSub(m.Paid, m.DifferencePrize), WrapSub(credits, m.DifferencePrize), credits > 0,
                            credits > 0);
    p.Draw(ImageList::More, kMoreHelpStart, 378, 431);
    p.Draw(ImageList::More, kMoreHelpPage0 + m.HelpPage, 39, 105);
    backdrop::DrawDenominationBadge(m);
}

}  // namespace korvath
