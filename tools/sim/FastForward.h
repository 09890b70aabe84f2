// Jumping over the ticks on which nothing happens.
//
// Most ticks of a game change nothing but the generator's one step and the
// free-running clocks: the reels spin towards the tick that makes the
// screen, the win display waits for its tick, a barrel opens on every other
// tick. QuietTicks finds from the state's own timing how many of the coming
// ticks are of that kind; SkipTicks then applies them at once: the generator
// is a linear congruential one, so k steps are one multiply-add, and the
// clocks advance by k. FastForward goes further: a count or an animation
// driven by the clocks alone is applied tick by tick without the frame
// loop. Every other tick the machine plays in full.
#pragma once

#include <cstdint>

#include "core/Machine.h"

namespace korvath::sim {

// Ticks from now, with no key pressed, on which the frame loop would only
// step the generator once, clear the buttons and advance the clocks: the
// state's logic reads the clocks and changes nothing (it may start a sound,
// which a platform that cannot draw does not play either). 0 when the next tick
// may do more (or when the machine is in a state this does not know).
uint32_t QuietTicks(const Machine& m);

// Plays `ticks` quiet ticks at once (QuietTicks(m) of them at most).
void SkipTicks(Machine& m, uint32_t ticks);

// Plays at most `most` ticks with no key pressed, as the frame loop would,
// without running it: the quiet ticks jump, and the ticks on which the
// state only moves a count or an animation by its own clocks (the collect's
// count-up, the cards turning, the scatter symbols lighting up, the bonus
// objects' frames) are applied in closed form, and so is the collect's
// first tick, which puts the win on the credit meter. Stops before the
// first tick that may leave the state, draw from the generator beyond its
// one step or move any other money, and after a tick that leaves the frame
// loop something to do. Returns the ticks played; the observer sees no
// event in them.
uint32_t FastForward(Machine& m, uint32_t most);

// The generator after `steps` steps from `seed`.
uint32_t JumpSeed(uint32_t seed, uint64_t steps);

// n % d without a division for d up to 32 (the clocks' periods); d = 0
// gives 0.
uint32_t PeriodRemainder(uint32_t n, uint32_t d);

}  // namespace korvath::sim
