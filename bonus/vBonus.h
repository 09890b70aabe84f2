// The bonus pick game of five barrels and five multipliers.
#pragma once

#include <string>

#include "core/Machine.h"

namespace korvath {

void ResetBonusGame(Machine& m);
bool AllPrizesWon(const Machine& m);
bool AllMultsChosen(const Machine& m);

void BonusIntroTick(Machine& m);
void BonusPickTick(Machine& m);
void BonusOpenTick(Machine& m);
void BonusMultPickTick(Machine& m);
void BonusMultOpenTick(Machine& m);
void BonusMultWinTick(Machine& m);
void BonusMultLoseTick(Machine& m);

void DrawBonusScreen(Machine& m);

// A fault of a bonus game in progress that the game never makes (for checking
// a saved machine), or empty.
std::string CheckBonusGame(const Machine& m);

}  // namespace korvath
