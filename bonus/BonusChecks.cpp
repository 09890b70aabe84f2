// What a bonus game in progress always holds, for checking a saved machine.
#include <algorithm>
#include <string>

#include "bonus/vBonus.h"
#include "screen/BonusFrames.h"

namespace korvath {

using namespace bonus;

std::string CheckBonusGame(const Machine& m) {
    const bool barrelOpen = m.GameState == gsBonusOpen || m.GameState == gsBonusMultOpen ||
                            m.GameState == gsBonusMultWin || m.GameState == gsBonusMultLose;
    if (barrelOpen && m.BonusChosen < 0)
        return "BonusChosen is -1 while a barrel or object is open, which the game never does";
    // The chosen object's frame steps up to the last frame of the state's
    // animation: the empty barrel at rest when it opens, the last object open,
    // the last one won, the last one lost. A frame past it would count up for
    // ever.
    if (barrelOpen) {
        const int32_t last = m.GameState == gsBonusOpen       ? kEmptyRest
                             : m.GameState == gsBonusMultOpen ? kKindRest[4]
                             : m.GameState == gsBonusMultWin  ? kKindWonLast[4]
                                                              : kKindLostLast[4];
        const int32_t frame = m.BonusFrame[m.BonusChosen];
        if (frame > last)
            return "BonusFrame of the chosen object is " + std::to_string(frame) + " in game state " +
                   std::to_string(m.GameState) + ", past the end of its animation, which the game never does";
    }
    // A barrel being opened steps one frame on every even tick and must be
    // open at rest (an object at rest, or the empty barrel) when the state
    // ends after tick 20: from the closed barrel at tick 0 the game needs 9 of
    // its 11 steps.
    if (m.GameState == gsBonusOpen) {
        const int32_t frame = m.BonusFrame[m.BonusChosen];
        int32_t need = frame <= kBarrelOpen ? kKindRest[0] - frame : 0;
        if (frame > kBarrelOpen) {
            int32_t rests[6];
            std::copy(std::begin(kKindRest), std::end(kKindRest), rests);
            rests[5] = kEmptyRest;
            for (const int32_t rest : rests)
                if (rest >= frame) {
                    need = rest - frame;
                    break;
                }
        }
        int32_t steps = 0;
        for (int32_t t = m.StateTicks; t <= std::max<int32_t>(m.StateTicks, 21); ++t) steps += t % 2 == 0;
        if (need > steps)
            return "BonusFrame of the barrel being opened is " + std::to_string(frame) + " at tick " +
                   std::to_string(m.StateTicks) + ", too far from open to get there, which the game never does";
    }
    // In the multiplier phase the object being opened has its multiplier.
    // Every other object that may still be chosen is closed or stands open
    // at rest, from where an opening ends.
    const bool multPhase = m.GameState >= gsBonusMultPick && m.GameState <= gsBonusMultLose;
    if (multPhase && m.GameState != gsBonusMultPick && m.BonusMult[m.BonusChosen] < 0)
        return "BonusMult of the chosen object is -1 in game state " + std::to_string(m.GameState) +
               ", which the game never does";
    const bool choosing = m.GameState >= gsBonusPick && m.GameState <= gsBonusMultLose;
    for (int i = 0; choosing && i < 5; ++i) {
        const bool opening = m.GameState == gsBonusOpen && i == m.BonusChosen;
        if (!opening && m.BonusMult[i] < 0 && m.BonusFrame[i] > kKindRest[4])
            return "BonusFrame of an object still to be chosen is " + std::to_string(m.BonusFrame[i]) +
                   ", past the frame of an open object, which the game never does";
    }
    return {};
}

}  // namespace korvath
