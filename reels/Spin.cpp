// The spin: the screen is made on the generating tick, Start on that same
// tick stops all reels together, and the spin ends into the win display,
// a scatter state or idle.
#include "math/ReelsMath.h"
#include "reels/vReels.h"

namespace korvath {

void SpinTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    const bool quick = m.QuickReelsStart;

    if (t == 29 || (t == 5 && quick)) {
        GenerateScreen(m, m.SpinSeed, static_cast<uint8_t>(m.BonusScatters),
                       static_cast<uint8_t>(m.FreeScatters));
        m.Paid = 0;
    }
    // Only Start on the tick that makes the screen stops the reels early: with
    // the quick start that is t = 5 alone (t = 29 then only makes the same
    // screen again).
    const uint16_t stopTick = quick ? 5 : 29;
    if (m.BtnStart && t == stopTick) m.QuickStop = true;

    const bool over = (quick && t > 52) || t > 73 || (m.QuickStop && t > 48) ||
                      (quick && m.QuickStop && t > 20);
    if (!over) return;
    m.GameState = gsIdle;
    m.Win = ScreenWin(m) * m.BetPerLine;
    if (CountSymbol(m, kSymbolBonus) >= 3) m.GameState = gsBonusScatter;
    if (CountSymbol(m, kSymbolFreeGames) >= 3) m.GameState = gsFreeScatter;
    if (m.Win > 0) m.GameState = gsWinShow;
}

}  // namespace korvath
