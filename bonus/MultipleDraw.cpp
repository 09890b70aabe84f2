#include "bonus/MultipleDraw.h"

#include "math/ReelsMath.h"

namespace korvath {

int32_t MultipleDraw(Machine& m, uint32_t threshold) {
    // Draws 1..7 stand for these multiples.
    static constexpr int32_t kMultiple[8] = {0, 1, 2, 3, 5, 10, 25, 50};
    uint32_t draw = Random(m, 5) + 1;
    if (Random(m, 100) > threshold) draw = Random(m, 2) + 6;
    return kMultiple[draw];
}

}  // namespace korvath
