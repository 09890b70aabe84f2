#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintCard(Canvas&) { return false; }

}  // namespace korvath::gen
