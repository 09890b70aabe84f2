#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintCrazy(Canvas&) { return false; }

}  // namespace korvath::gen
