#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintLine(Canvas&) { return false; }

}  // namespace korvath::gen
