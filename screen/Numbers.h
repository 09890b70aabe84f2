// Numbers in the digit fonts, shared by every screen.
#pragma once

#include <cstdint>

#include "core/Machine.h"

namespace korvath {

// Draws Number in digit font Font (0 standard, 1 red, 2 yellow, 3 big),
// centred on CentreX, with its top at TopY.
void DrawNumber(Machine& m, int32_t Number, int32_t Font, int32_t CentreX, int32_t TopY);
// The same on a platform, for screens drawn without a machine.
void DrawNumber(Platform& p, int32_t Number, int32_t Font, int32_t CentreX, int32_t TopY);

}  // namespace korvath
