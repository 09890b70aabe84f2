// The state dispatch of a tick: the logic and the drawing procedure of each
// state code, and the music that loops through a state's feature.
#pragma once

#include "core/Machine.h"

namespace korvath {

// Logic and drawing procedure of the current GameState; codes without a
// procedure do nothing.
void RunStateLogic(Machine& m);
void RunStateDrawing(Machine& m);

// Starts the looped music of the state m is in (the double-up, bonus game,
// super win and attendant tunes), as entering its feature did: for a machine
// that goes on from a saved state.
void RestartLoopedMusic(Machine& m);
// Stops the looped music of m's state (when the machine leaves it other
// than through the game, as at a RAM clear).
void StopLoopedMusic(Machine& m);

}  // namespace korvath
