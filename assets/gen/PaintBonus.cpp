#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintBonus(Canvas&) { return false; }

}  // namespace korvath::gen
