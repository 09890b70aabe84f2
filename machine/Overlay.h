// The layers drawn over every state's screen: the test overlay, the
// denomination indicators and the banner.
#pragma once

#include <string>

#include "core/Machine.h"

namespace korvath {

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
