// The help pages.
#pragma once

#include "core/Machine.h"

namespace korvath {

void HelpTick(Machine& m);
void DrawHelpScreen(Machine& m);

}  // namespace korvath
