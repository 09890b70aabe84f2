// The help pages.
#pragma once

#include "shell/Machine.h"

namespace korvath {

void HelpTick(Machine& m);
void DrawHelpScreen(Machine& m);

}  // namespace korvath
