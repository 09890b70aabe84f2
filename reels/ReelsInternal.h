// Pieces the reels game's files share among themselves; not for other units.
#pragma once

#include <cstdint>

#include "core/Machine.h"
#include "screen/GameGeometry.h"

namespace korvath::reels {

// The spin start: decides the outcome, takes the bet and enters the spin
// (or the super win).
void SpinStart(Machine& m);

// The collect's first tick after the win line: the win goes onto the
// credit meter at once; the count after it only shows it.
void PayCollect(Machine& m);

// Count pacing: a count advances on ticks where CountTicks mod this = 0
// (3 per decimal digit of the step, less one).
uint16_t CountPeriod(int32_t step);
// True on the ticks where the running count advances.
bool IsCountTick(const Machine& m);
// The count step grows tenfold when `amount` (positive) has become a multiple
// of 10 x CountStep; the next advance then comes a whole new period later.
void GrowCountStep(Machine& m, int32_t amount);

// Reel geometry (screen/GameGeometry.h).
using geometry::CellFrameX;
using geometry::CellFrameY;
using geometry::ReelX;

// Draws reel `reel` at rest: its clear strip and its three symbols moved
// down by `offset` pixels.
void DrawReelAtRest(Machine& m, int reel, int offset);

}  // namespace korvath::reels
