// The reels game: the main game, its flow and its screen.
#pragma once

#include <cstdint>
#include <string>

#include "core/Machine.h"

namespace korvath {

void ResetReelsGame(Machine& m);

void IdleTick(Machine& m);
void SpinTick(Machine& m);
void WinShowTick(Machine& m);
void WinWaitTick(Machine& m);
void CollectTick(Machine& m);
void BonusScatterTick(Machine& m);
void FreeScatterTick(Machine& m);
void FreeGamesEndTick(Machine& m);
void AttractTick(Machine& m);
void PayoutTick(Machine& m);
void ServiceTick(Machine& m);

// The free games a spin's prize can pay for at a total bet: 5, 10 or 20
// total bets' worth, or 0 when the prize is too small or too large.
int32_t FreeGamesAward(int64_t prize, int64_t bet);

void CycleWinLine(Machine& m);
int32_t NextScatterReel(const Machine& m, int32_t FromReel);
int32_t ScatterRow(const Machine& m, int32_t Reel);

void DrawReelsScreen(Machine& m);
void DrawAttractScreen(Machine& m);

// A fault of the reels game that the game never makes (for checking a saved
// machine), or empty.
std::string CheckReelsGame(const Machine& m);

}  // namespace korvath
