// The figure of the attract and super-win screens.
#pragma once

#include <cstdint>

#include "core/Machine.h"

namespace korvath {

// Draws the figure at step n of its motion: it circles on an ellipse once in
// 360 steps and sways four times as fast.
void DrawCrazyFigure(Machine& m, uint16_t n);

}  // namespace korvath
