// Counting a win onto the meters: the collect state and the end of the free
// games, which takes their total back and offers it again as one win.
#include <algorithm>

#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "reels/ReelsInternal.h"
#include "reels/vReels.h"

namespace korvath {

namespace reels {

void PayCollect(Machine& m) {
    // The money is on the credit meter from now on; the rest only counts it
    // on the display.
    const int32_t money = CreditsToMoney(m, m.Win);
    m.Credit = WrapAdd(m.Credit, money);
    m.TotalOut = WrapAdd(m.TotalOut, money);
    m.DifferencePrize = m.Win;
    m.Paid = m.Win;
    m.Win = 0;
    m.CountStep = 1;
    m.CountTicks = 0;
}

uint16_t CountPeriod(int32_t step) {
    int digits = 1;
    for (int32_t v = step; v >= 10 || v <= -10; v /= 10) ++digits;
    if (step < 0) ++digits;  // its minus sign counts as a character
    return static_cast<uint16_t>(3 * digits - 1);
}

bool IsCountTick(const Machine& m) { return m.CountTicks % CountPeriod(m.CountStep) == 0; }

void GrowCountStep(Machine& m, int32_t amount) {
    if (amount <= 0 || amount % WrapMul(10, m.CountStep) != 0) return;
    m.CountStep = WrapMul(m.CountStep, 10);
    m.CountTicks = CountPeriod(m.CountStep);
}

}  // namespace reels

void CollectTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    CycleWinLine(m);
    if (t == 0) {
        reels::PayCollect(m);
        return;
    }
    if (reels::IsCountTick(m)) {
        if (m.DifferencePrize <= 0) {
            m.GameState = gsIdle;
        } else {
            m.DifferencePrize = WrapSub(m.DifferencePrize, m.CountStep);
            if (m.FreeGames > 0) m.FreeGamesWin = WrapAdd(m.FreeGamesWin, m.CountStep);
            PlaySound(m, sndTic);
            reels::GrowCountStep(m, m.DifferencePrize);
        }
    }
    if (m.BtnStart && t > 8 && m.FreeGames == 0) {
        m.GameState = gsIdle;
        PlaySound(m, sndBetDown);
    }
}

void FreeGamesEndTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    CycleWinLine(m);
    if (t == 0) {
        PlaySound(m, sndChert);
        m.FreeGames = 0;
        const int32_t money = CreditsToMoney(m, m.FreeGamesWin);
        m.Credit = WrapSub(m.Credit, money);
        m.TotalOut = WrapSub(m.TotalOut, money);
        m.Win = m.FreeGamesWin;
        m.AvailablePrize = m.FreeGamesWin;
        m.FreeGamesCounted = 0;
        m.CountStep = 1;
        m.Paid = 0;
        m.CountTicks = 0;
        m.FreeGamesWin = 0;
        return;
    }
    if (t <= 40 || !reels::IsCountTick(m)) return;
    if (m.FreeGamesCounted < m.Win) {
        m.FreeGamesCounted = std::min(WrapAdd(m.FreeGamesCounted, m.CountStep), m.Win);
        PlaySound(m, sndTic);
        reels::GrowCountStep(m, m.FreeGamesCounted);
    } else {
        m.GameState = gsWinWait;
    }
}

}  // namespace korvath
