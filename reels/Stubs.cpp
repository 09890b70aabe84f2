// Placeholder bodies until the reels game lands; delete this file then.
#include "reels/vReels.h"
namespace korvath {
void ResetReelsGame(Machine&) {}
void IdleTick(Machine&) {}
void SpinTick(Machine&) {}
void WinShowTick(Machine&) {}
void WinWaitTick(Machine&) {}
void CollectTick(Machine&) {}
void BonusScatterTick(Machine&) {}
void FreeScatterTick(Machine&) {}
void FreeGamesEndTick(Machine&) {}
void AttractTick(Machine&) {}
void PayoutTick(Machine&) {}
void ServiceTick(Machine&) {}
int32_t CountSymbol(const Machine&, int32_t) { return 0; }
void CycleWinLine(Machine&) {}
int32_t NextScatterReel(const Machine&, int32_t) { return 255; }
int32_t ScatterRow(const Machine&, int32_t) { return 255; }
void DrawReelsScreen(Machine&) {}
void DrawAttractScreen(Machine&) {}
void DrawCrazyFigure(Machine&, uint16_t) {}
void DrawNumber(Machine&, int32_t, int32_t, int32_t, int32_t) {}
}  // namespace korvath
