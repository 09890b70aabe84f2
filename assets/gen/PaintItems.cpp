#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintItems(Canvas&) { return false; }

}  // namespace korvath::gen
