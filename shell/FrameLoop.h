// The pieces of one tick: the state dispatch and the layers drawn over every
// state's screen.
#pragma once

#include <string>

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

// The fourteen lines of the test overlay, captions and values, top to bottom.
struct OverlayLine {
    int Y;
    std::string Text;
};
void TestOverlayLines(Machine& m, OverlayLine (&lines)[14]);

void DrawTestOverlay(Machine& m);
void DrawDenominations(Machine& m);
void DrawBanner(Machine& m);

}  // namespace korvath
