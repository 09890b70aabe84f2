#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintDiablo(Canvas&) { return false; }

}  // namespace korvath::gen
