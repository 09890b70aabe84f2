// Shortcuts a machine without a screen may take: the same results as the
// line evaluation and the prize draw, from tables worked out in advance.
// The simulator provides them; the cabinet has none and computes.
#pragma once

#include <cstdint>

#include "math/ReelsMath.h"

namespace korvath {

struct MathShortcuts {
    virtual ~MathShortcuts() = default;
    // What EvaluateLine(m, line, Second) returns (line 0..8).
    virtual LineResult ScreenLine(const Machine& m, uint8_t line, bool Second) const = 0;
    // What MarkWins(m) does and ScreenWin(m) returns.
    virtual void MarkWins(Machine& m) const = 0;
    virtual int32_t ScreenWin(const Machine& m) const = 0;
    // What m.RandSeed = Seed, DrawReelSymbols(m) and MarkWins(m) do
    // together, the generator left after the draws; false, with the machine
    // untouched, for a screen it does not know.
    virtual bool DrawScreen(Machine& m, int32_t Seed) const = 0;
    // What GenerateScreen(m, Seed, Count9, Count10) does, specials placed
    // and the generator as it was; false, with the machine untouched, for
    // a screen it does not keep so.
    virtual bool MakeScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10) const = 0;
    // The sum of DrawPrize's passes over the prize table, each record's
    // prize when its draw comes out 0, with the generator moved on by
    // passes x 11 steps.
    virtual int32_t PrizeSum(uint32_t& seed, int passes) const = 0;
};

}  // namespace korvath
