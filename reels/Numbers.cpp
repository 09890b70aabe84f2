// Numbers in the digit fonts, centred on a column; shared by every screen.
#include <charconv>

#include "reels/vReels.h"

namespace korvath {

namespace {

// Digit height of each font (standard, red, yellow, big).
constexpr int kDigitHeight[4] = {18, 14, 14, 75};

// The fonts have no minus sign. A minus is made from the font's own digit 7:
// its top stroke, stretched into a short bar at the middle of the digit
// cell, keeps the colour and the weight of the digits beside it.
void DrawMinus(Platform& p, int32_t Font, int x, int TopY, int w) {
    const int h = Font >= 0 && Font < 4 ? kDigitHeight[Font] : 0;
    const int thick = h / 6 > 1 ? h / 6 : 1;
    const int top = TopY + (h - thick) / 2;
    p.Stretch(ImageList::Fonts, 10 * Font + 7, x + 1, top, x + w - 1, top + thick);
}

}  // namespace

void DrawNumber(Machine& m, int32_t Number, int32_t Font, int32_t CentreX, int32_t TopY) {
    char text[12];
    const char* end = std::to_chars(text, text + sizeof text, Number).ptr;
    const int length = static_cast<int>(end - text);

    Platform& p = *m.Form1;
    const int w = p.Width(ImageList::Fonts, 10 * Font);
    int x = CentreX - (w * length) / 2;
    for (const char* c = text; c != end; ++c) {
        if (*c == '-') {
            DrawMinus(p, Font, x, TopY, w);
            x += w;
            continue;
        }
        const int picture = 10 * Font + (*c - '0');
        p.Draw(ImageList::Fonts, picture, x, TopY);
        x += p.Width(ImageList::Fonts, picture);
    }
}

}  // namespace korvath
