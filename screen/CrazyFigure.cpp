// The figure of the attract and super-win screens: it circles on an ellipse
// once in 360 ticks and sways four times as fast.
#include <cmath>

#include "screen/CrazyFigure.h"
#include "screen/Trig.h"

namespace korvath {

void DrawCrazyFigure(Machine& m, uint16_t n) {
    const int k = n;
    const double a = 16 * CosDeg((4 * k) % 360);
    const double b = 16 * SinDeg((4 * k - 180) % 360);
    const double X = std::nearbyint(64 * CosDeg((k + 90) % 360) + a);
    const double Y = std::nearbyint(32 * SinDeg((k + 90) % 360) + b);
    const int x = static_cast<int>(X);
    const int y = static_cast<int>(Y);
    const int hx = static_cast<int>(std::nearbyint(X + a));
    const int hy = static_cast<int>(std::nearbyint(Y + b));
    const int fx = static_cast<int>(std::nearbyint(X + a / 2));
    const int fy = static_cast<int>(std::nearbyint(Y + b / 2));

    Platform& p = *m.Form1;
    p.Draw(ImageList::Crazy, kCrazyTail, fx + 277, y + 210);
    p.Draw(ImageList::Crazy, kCrazyBody, x + 250, y + 140);
    p.Draw(ImageList::Crazy, kCrazyRightArm, x + 340, y + 150);
    p.Draw(ImageList::Crazy, kCrazyLeftArm, x + 200, y + 150);
    p.Draw(ImageList::Crazy, kCrazyRightFist, fx + 369, fy + 190);
    p.Draw(ImageList::Crazy, kCrazyLeftFist, fx + 190, fy + 190);
    p.Draw(ImageList::Crazy, kCrazyHead, hx + 257, hy + 114);
}
}  // namespace korvath
