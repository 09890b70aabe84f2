// Placeholder bodies until the bonus game lands; delete this file then.
#include "bonus/vBonus.h"
namespace korvath {
void ResetBonusGame(Machine&) {}
bool AllPrizesWon(const Machine&) { return false; }
bool AllMultsChosen(const Machine&) { return false; }
void BonusIntroTick(Machine&) {}
void BonusPickTick(Machine&) {}
void BonusOpenTick(Machine&) {}
void BonusMultPickTick(Machine&) {}
void BonusMultOpenTick(Machine&) {}
void BonusMultWinTick(Machine&) {}
void BonusMultLoseTick(Machine&) {}
void DrawBonusScreen(Machine&) {}
}  // namespace korvath
