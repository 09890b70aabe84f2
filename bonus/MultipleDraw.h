// The multiple of the total bet (or the multiplier) that a bonus object
// gives: 1, 2, 3, 5 or 10 mostly, 25 or 50 when a second draw beats the
// threshold.
#pragma once

#include <cstdint>

#include "core/Machine.h"

namespace korvath {

// Draws Random(5), Random(100) and, above `threshold`, Random(2), in that
// order.
int32_t MultipleDraw(Machine& m, uint32_t threshold);

}  // namespace korvath
