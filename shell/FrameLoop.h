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
