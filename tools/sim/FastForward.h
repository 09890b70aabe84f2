// Jumping over the ticks on which nothing happens.
//
// Most ticks of a game change nothing but the generator's one step and the
// free-running clocks: the reels spin towards the tick that makes the
// screen, the win display waits for its tick, a barrel opens on every other
// tick. QuietTicks finds from the state's own timing how many of the coming
// ticks are of that kind; SkipTicks then applies them at once: the generator
// is a linear congruential one, so k steps are one multiply-add, and the
// clocks advance by k. Every other tick the machine plays in full.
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

// The generator after `steps` steps from `seed`.
uint32_t JumpSeed(uint32_t seed, uint64_t steps);

}  // namespace korvath::sim
