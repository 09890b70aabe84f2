#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintLineNum(Canvas&) { return false; }

}  // namespace korvath::gen
