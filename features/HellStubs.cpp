// Placeholder bodies until the super win lands; delete this file then.
#include "features/vHell.h"
namespace korvath {
void SuperWinTick(Machine&) {}
void SuperWinDigitTick(Machine&) {}
void DrawSuperWinScreen(Machine&) {}
}  // namespace korvath
