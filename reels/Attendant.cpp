// The attendant's states and the attract mode: payout call, service screen,
// and the attract mode that any button or credit ends.
#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "reels/vReels.h"

namespace korvath {

void AttractTick(Machine& m) {
    if (m.Credit > 0 || m.BtnLines1 || m.BtnLines3 || m.BtnLines5 || m.BtnLines7 || m.BtnLines9 ||
        m.BtnBet || m.BtnService || m.BtnStart || m.BtnPayout || m.BtnHelp)
        m.GameState = gsIdle;
}

void PayoutTick(Machine& m) {
    if (StateJustEntered(m)) PlaySound(m, sndSliv);
    CycleWinLine(m);
    if (!m.BtnService) return;
    // The attendant hands out the whole credits; money below one credit is
    // dropped. TotalOut counts wins, not cash, and stays.
    m.Paid = MoneyToCredits(m, m.Credit);
    m.AvailablePrize = m.Paid;
    const int32_t handed = CreditsToMoney(m, m.Paid);
    m.MoneyPaidOut = WrapAdd(m.MoneyPaidOut, handed);
    m.MoneyDiscarded = WrapAdd(m.MoneyDiscarded, WrapSub(m.Credit, handed));
    m.Credit = 0;
    m.Win = 0;
    m.GameState = gsIdle;
    StopSound(m, sndSliv);
    PlaySound(m, sndWinTada);
}

void ServiceTick(Machine& m) {
    const bool leave = m.BtnHelp || m.BtnLines1 || m.BtnLines3 || m.BtnLines5 || m.BtnLines7 ||
                       m.BtnLines9 || m.BtnBet;
    if (leave && !m.BtnService) m.GameState = gsIdle;
}

}  // namespace korvath
