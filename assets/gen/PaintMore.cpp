#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintMore(Canvas&) { return false; }

}  // namespace korvath::gen
