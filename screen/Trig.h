// Cosine and sine of a whole angle in degrees, for the circling and floating
// of pictures on the game's screens.
#pragma once

#include <cmath>
#include <numbers>

namespace korvath {

inline double CosDeg(int degrees) { return std::cos(degrees * std::numbers::pi / 180.0); }
inline double SinDeg(int degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

// Floor of radius x the cosine or sine; the angle is reduced modulo 360
// first (the remainder keeps its sign).
inline int FloorCos(int degrees, double radius) { return static_cast<int>(std::floor(CosDeg(degrees % 360) * radius)); }
inline int FloorSin(int degrees, double radius) { return static_cast<int>(std::floor(SinDeg(degrees % 360) * radius)); }

}  // namespace korvath
