// The super-win screen: a flash for the first 16 ticks of each state, the
// devil flying over hell, and the digits revealed so far, each circling on
// a radius of 16 pixels, shaking while the screen flashes.
#include <algorithm>
#include <string>

#include "features/SuperWinDigits.h"
#include "features/vHell.h"
#include "math/ReelsMath.h"
#include "screen/CrazyFigure.h"
#include "screen/Numbers.h"
#include "screen/Trig.h"

namespace korvath {

void DrawSuperWinScreen(Machine& m) {
    Platform& p = *m.Form1;
    const int s = m.StateTicks;
    const int t = m.AnimTicks;
    const bool flashing = s < 16;
    if (flashing && s % 2 == 0) {
        p.Draw(ImageList::Crazy, kCrazyFlash, 0, 0);
        return;
    }
    p.Draw(ImageList::Crazy, kCrazyScene, 0, 0);
    DrawCrazyFigure(m, m.AnimTicks);

    int x = 320;
    int y = 300;
    if (flashing) {
        x = 310 + static_cast<int>(Random(m, 20));
        y = 290 + static_cast<int>(Random(m, 20));
    }
    x -= p.Width(ImageList::Fonts, kFontsBig) * m.SuperWinDigits / 2;

    const std::string digits = SuperWinText(m.SuperWin);
    // Never more digits than the amount has, should the count run ahead.
    const int shown = std::min<int>(m.SuperWinDigits, static_cast<int>(digits.size()));
    for (int i = 1; i <= shown; ++i) {
        const int picture = kFontsBig + (digits[i - 1] - '0');
        const int a = 4 * (t + 100 * i);
        p.Draw(ImageList::Fonts, picture, x + FloorCos(a, 16), y + FloorSin(a, 16));
        x += p.Width(ImageList::Fonts, picture);
    }
}

}  // namespace korvath
