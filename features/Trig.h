// Floor of a scaled cosine or sine of a whole angle in degrees, for the
// circling and floating of pictures on the feature screens.
#pragma once

#include <cmath>
#include <numbers>

namespace korvath {

// The angle is reduced modulo 360 first (the remainder keeps its sign).
inline int FloorCos(int degrees, double radius) {
    return static_cast<int>(std::floor(std::cos((degrees % 360) * std::numbers::pi / 180.0) * radius));
}

inline int FloorSin(int degrees, double radius) {
    return static_cast<int>(std::floor(std::sin((degrees % 360) * std::numbers::pi / 180.0) * radius));
}

}  // namespace korvath
