// The win display: all won lines after the spin, then the wait with the
// lines shown one by one, collect or double-up.
#include "core/StateRoutines.h"
#include "math/ReelsMath.h"
#include "reels/vReels.h"

namespace korvath {

void WinShowTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (t == 0) PlaySound(m, sndWinTada);
    if (t != 20) return;
    for (uint8_t& c : m.WinCells) c = 0;
    m.LineTicks = 0;
    m.LineCycling = true;
    m.GameState = gsWinWait;
    if (CountSymbol(m, kSymbolBonus) >= 3) m.GameState = gsBonusScatter;
    if (CountSymbol(m, kSymbolFreeGames) >= 3) m.GameState = gsFreeScatter;
}

void WinWaitTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    CycleWinLine(m);
    m.DifferencePrize = 0;
    if (t > 100 || m.BtnStart || (m.FreeGames > 0 && t > 20)) m.GameState = gsCollect;
    if (m.BtnBet && m.FreeGames == 0) {
        m.DealerReplaced = false;
        m.GameState = gsCardDeal;
        PlaySound(m, sndPokerEnter);
    }
}

void CycleWinLine(Machine& m) {
    if (m.LineTicks % 32 != 0) return;
    for (uint8_t& c : m.WinCells) c = 0;
    for (uint8_t& w : m.WinLines) w = 0;

    LineResult r;
    for (int tries = 0; tries < 9; ++tries) {
        if (!m.SecondWinShown) {
            ++m.CurrentLine;
            if (m.CurrentLine >= m.PlayedLines) m.CurrentLine = 0;
        }
        r = EvaluateLine(m, static_cast<uint8_t>(m.CurrentLine), m.SecondWinShown);
        if (r.Kind != LineResult::kNone) break;
    }
    if (r.Kind == LineResult::kNone || !m.LineCycling) {
        m.SecondWinShown = false;
        m.CurrentLine = -1;
        return;
    }
    if (r.Kind == LineResult::kSecond) m.SecondWinShown = !m.SecondWinShown;
    m.WinLines[m.CurrentLine] = 1;
    for (int reel = r.Start; reel < r.Start + r.Count; ++reel)
        m.WinCells[reel * 3 + LineTable[m.CurrentLine][reel]] = 1;
}

}  // namespace korvath
