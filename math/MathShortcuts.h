// Shortcuts a machine without a screen may take: the same results as the
// line evaluation and the prize draw, from tables worked out in advance.
// The simulator provides them; the cabinet has none and computes.
#pragma once

#include <cstdint>

#include "math/ReelsMath.h"

namespace korvath {

struct MathShortcuts {
    virtual ~MathShortcuts() = default;
    // What EvaluateCells(c, Second) returns.
    virtual LineResult Line(const uint8_t c[5], bool Second) const = 0;
    // What MarkWins(m) does and ScreenWin(m) returns.
    virtual void MarkWins(Machine& m) const = 0;
    virtual int32_t ScreenWin(const Machine& m) const = 0;
    // The sum of DrawPrize's passes over the prize table, each record's
    // prize when its draw comes out 0, with the generator moved on by
    // passes x 11 steps.
    virtual int32_t PrizeSum(uint32_t& seed, int passes) const = 0;
};

}  // namespace korvath
