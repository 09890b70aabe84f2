#include "assets/gen/Painter.h"

namespace korvath::gen {

bool PaintFonts(Canvas&) { return false; }

}  // namespace korvath::gen
