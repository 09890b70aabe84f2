// The bonus pick game of five barrels and five multipliers.
#pragma once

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

}  // namespace korvath
