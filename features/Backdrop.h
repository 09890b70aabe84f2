// The parts that the card screen and the help pages share with the reels
// screen: the background, the flickering candle, the man in the lower left
// corner and the five meters at the top.
#pragma once

#include <cstdint>

#include "reels/vReels.h"
#include "shell/MachineState.h"
#include "shell/Wrap.h"

namespace korvath::backdrop {

// ManAnim picture (1..7) of each 16-tick step of the man's animation.
inline constexpr char kManSequence[] = "1234443256666666766556611111112344432556666766111111";

inline void DrawBackground(Machine& m) {
    Platform& p = *m.Form1;
    p.Draw(ImageList::Reels, 0, 0, 0);
    p.Draw(ImageList::Reels, 8 + AnimFrame(m, 2, 6), 272, 368);
    p.Draw(ImageList::Reels, kManSequence[AnimFrame(m, 52, 16)] - '0', 0, 370);
}

// PAID shows `paid` when positive; CREDITS shows `creditsShown` and BET PER
// LINE the bet while the whole credits `credits` are positive.
inline void DrawTopMeters(Machine& m, int32_t paid, int32_t credits, int32_t creditsShown) {
    if (paid > 0) DrawNumber(m, paid, 0, 95, 12);
    if (credits > 0) DrawNumber(m, creditsShown, 0, 265, 12);
    if (m.Lines > 0) DrawNumber(m, WrapMul(m.BetPerLine, m.Lines), 0, 419, 12);
    if (m.LastBet > 0) DrawNumber(m, m.LastBet, 0, 562, 12);
    if (credits > 0) DrawNumber(m, m.BetPerLine, 0, 377, 55);
}

inline void DrawDenominationBadge(Machine& m) {
    m.Form1->Draw(ImageList::More, 2 + m.DenominationIndex, 7, 395);
}

}  // namespace korvath::backdrop
