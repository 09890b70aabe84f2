// The scatter states: the bonus symbols light up reel by reel before the
// bonus game, the free-games symbols award free spins.
#include "core/StateRoutines.h"
#include "math/ReelsMath.h"
#include "reels/vReels.h"

namespace korvath {

int32_t NextScatterReel(const Machine& m, int32_t FromReel) {
    for (int32_t r = FromReel < 0 ? 0 : FromReel; r <= 4; ++r)
        if (ScatterRow(m, r) != 255) return r;
    return 255;
}

int32_t ScatterRow(const Machine& m, int32_t Reel) {
    if (Reel < 0 || Reel > 4) return 255;
    int32_t row = 255;
    for (int32_t w = 0; w < 3; ++w)
        if (m.Screen[Reel * 3 + w] == kSymbolBonus) row = w;
    return row;
}

void BonusScatterTick(Machine& m) {
    CycleWinLine(m);
    if (StateJustEntered(m)) {
        m.ScatterReel = NextScatterReel(m, 0);
        PlaySound(m, sndChert);
        for (auto& reel : m.ScatterFrames)
            for (uint8_t& f : reel) f = 0;
    } else if (m.AnimTicks % 3 == 0 && m.ScatterReel != 255) {
        uint8_t& frame = m.ScatterFrames[m.ScatterReel][ScatterRow(m, m.ScatterReel)];
        if (frame < 9) {
            ++frame;
        } else {
            m.ScatterReel = NextScatterReel(m, m.ScatterReel + 1);
            if (m.ScatterReel == 255)
                m.DelayTicks = 0;
            else
                PlaySound(m, sndChert);
        }
    }
    if (m.ScatterReel == 255 && m.DelayTicks > 10) {
        m.GameState = gsBonusIntro;
        PlaySound(m, sndBonusFon);
    }
}

void FreeScatterTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (t == 0) PlaySound(m, sndChert);
    if (t == 20) {
        const int32_t n = CountSymbol(m, kSymbolFreeGames);
        if (n == 3) m.FreeGames += 6;
        if (n == 4) m.FreeGames += 11;
        if (n == 5) m.FreeGames += 21;
    }
    if (t > 60) m.GameState = m.Win > 0 ? gsWinWait : gsIdle;
}

}  // namespace korvath
