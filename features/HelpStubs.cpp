// Placeholder bodies until the help pages land; delete this file then.
#include "features/HelpMode.h"
namespace korvath {
void HelpTick(Machine&) {}
void DrawHelpScreen(Machine&) {}
}  // namespace korvath
