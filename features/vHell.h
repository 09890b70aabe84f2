// The super win: the amount revealed digit by digit over the flying devil.
#pragma once

#include "core/Machine.h"

namespace korvath {

void SuperWinTick(Machine& m);
void SuperWinDigitTick(Machine& m);
void DrawSuperWinScreen(Machine& m);

}  // namespace korvath
