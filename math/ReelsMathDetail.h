// The pieces of screen generation and line evaluation, for the table builder
// and its checker and for tests that look inside a screen's making.
#pragma once

#include <cstdint>

#include "math/ReelsMath.h"

namespace korvath {

// Line evaluation on five cells given directly (reels 0..4).
LineResult EvaluateCells(const uint8_t c[5], bool Second);
// Pay of one result in bet-per-line units.
int32_t ResultPay(const LineResult& r);
// Pay of a line as ScreenWin counts it: the main result, plus the second
// result when the line has one.
int32_t CellsPay(const uint8_t c[5]);

// Draws the symbols 0..8 of all five reels from the current RandSeed.
void DrawReelSymbols(Machine& m);
// Clears WinCells and WinLines and marks the paying runs of lines 0..Lines-1.
void MarkWins(Machine& m);
// Places up to count cells of symbol with at most maxAttempts attempts;
// returns the attempts made.
int PlaceSpecial(Machine& m, uint8_t symbol, uint8_t count, int maxAttempts);
// GenerateScreen's placing of Count9 9s, then Count10 10s, on the drawn and
// marked screen, from the generator after the symbols' draws.
void PlaceSpecials(Machine& m, uint8_t Count9, uint8_t Count10);

}  // namespace korvath
