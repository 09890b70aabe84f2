#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintReels(Canvas&) { return false; }

}  // namespace korvath::gen
