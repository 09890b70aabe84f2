// The parts that the reels screen, the card screen and the help pages share:
// the background, the flickering candle, the man in the lower left corner,
// the five meters at the top and the denomination badge.
#pragma once

#include <cstdint>

#include "core/Machine.h"

namespace korvath::backdrop {

// The background picture, the candle and the man, at the animation clock.
void DrawBackground(Machine& m);

// The top meters: PAID shows `paid` when positive, CREDITS `creditsShown`
// when showCredits, BET (the bet per line times the lines) while lines are
// played, LAST BET when positive, BET PER LINE when showBetPerLine.
void DrawTopMeters(Machine& m, int32_t paid, int32_t creditsShown, bool showCredits, bool showBetPerLine);

// The badge of the denomination in the lower left corner.
void DrawDenominationBadge(Machine& m);

}  // namespace korvath::backdrop
