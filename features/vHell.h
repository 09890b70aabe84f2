// The super win (the cabinet's unit vHell, "hell"): the amount revealed digit
// by digit over the flying devil.
#pragma once

#include <string>

#include "core/Machine.h"

namespace korvath {

void SuperWinTick(Machine& m);
void SuperWinDigitTick(Machine& m);
void DrawSuperWinScreen(Machine& m);

// A fault of a super win in progress that the game never makes (for checking
// a saved machine), or empty.
std::string CheckSuperWin(const Machine& m);

}  // namespace korvath
