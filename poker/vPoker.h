// The double-up card game.
#pragma once

#include "core/Machine.h"

namespace korvath {

void ResetCardGame(Machine& m);

void CardDealTick(Machine& m);
void CardChoiceTick(Machine& m);
void CardRevealTick(Machine& m);
void CardWinTick(Machine& m);
void CardLoseTick(Machine& m);
void CardDrawTick(Machine& m);
void CardReplaceTick(Machine& m);

void DrawCardScreen(Machine& m);

}  // namespace korvath
