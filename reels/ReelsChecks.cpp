// What the reels game always holds, for checking a saved machine.
#include <string>

#include "reels/vReels.h"

namespace korvath {

std::string CheckReelsGame(const Machine& m) {
    const bool counting = m.GameState == gsCollect || m.GameState == gsFreeGamesEnd;
    if (counting && m.StateTicks > 0 && m.CountStep == 0)
        return "CountStep is 0 while a win is being counted, which the game never does";
    if (m.SecondWinShown && m.CurrentLine < 0)
        return "SecondWinShown is set with no line on show, which the game never does";
    // Once the bonus symbols light up, ScatterReel is a reel that shows one
    // (symbol 9) or 255 when all are lit.
    if (m.GameState == gsBonusScatter && m.StateTicks > 0 && m.ScatterReel != 255) {
        const uint8_t* column = &m.Screen[static_cast<size_t>(m.ScatterReel) * 3];
        if (column[0] != 9 && column[1] != 9 && column[2] != 9)
            return "ScatterReel is " + std::to_string(m.ScatterReel) +
                   " while the bonus symbols light up, and that reel shows none, which the game never does";
    }
    return {};
}

}  // namespace korvath
