// Placeholder bodies until the double-up lands; delete this file then.
#include "poker/vPoker.h"
namespace korvath {
void ResetCardGame(Machine&) {}
void CardDealTick(Machine&) {}
void CardChoiceTick(Machine&) {}
void CardRevealTick(Machine&) {}
void CardWinTick(Machine&) {}
void CardLoseTick(Machine&) {}
void CardDrawTick(Machine&) {}
void CardReplaceTick(Machine&) {}
void DrawCardScreen(Machine&) {}
}  // namespace korvath
