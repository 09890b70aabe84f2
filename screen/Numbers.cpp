// Numbers in the digit fonts, centred on a column; shared by every screen.
#include <charconv>

#include "screen/Numbers.h"

namespace korvath {

namespace {

// The picture of digit d (0..9) of font Font.
constexpr int FontDigit(int32_t Font, int d) { return kFontsStandard + kFontsDigitCount * Font + d; }

// Digit height of each font (standard, red, yellow, big).
constexpr int kDigitHeight[4] = {18, 14, 14, 75};

// The fonts have no minus sign; one is made from the font's own digit 8.
// The middle row of the 8 is its waist, a horizontal stroke over the middle
// two thirds of the cell, and a stretch one pixel high samples exactly that
// row. Stretched 5/4 wide, the stroke fills the cell less a pixel on each
// side (the rest of the row is transparent); a few such rows stacked at the
// digits' middle make a bar in the colour and weight of the digits.
void DrawMinus(Platform& p, int32_t Font, int x, int TopY, int w) {
    const int h = Font >= 0 && Font < 4 ? kDigitHeight[Font] : 0;
    const int thick = h / 6 > 1 ? h / 6 : 1;
    const int top = TopY + h / 2 - thick / 2;
    const int left = x - w / 12;
    const int right = left + w * 5 / 4;
    for (int row = top; row < top + thick; ++row)
        p.Stretch(ImageList::Fonts, FontDigit(Font, 8), left, row, right, row + 1);
}

}  // namespace

void DrawNumber(Machine& m, int32_t Number, int32_t Font, int32_t CentreX, int32_t TopY) {
    DrawNumber(*m.Form1, Number, Font, CentreX, TopY);
}

void DrawNumber(Platform& p, int32_t Number, int32_t Font, int32_t CentreX, int32_t TopY) {
    char text[12];
    const char* end = std::to_chars(text, text + sizeof text, Number).ptr;
    const int length = static_cast<int>(end - text);

    const int w = p.Width(ImageList::Fonts, FontDigit(Font, 0));
    int x = CentreX - (w * length) / 2;
    for (const char* c = text; c != end; ++c) {
        if (*c == '-') {
            DrawMinus(p, Font, x, TopY, w);
            x += w;
            continue;
        }
        const int picture = FontDigit(Font, *c - '0');
        p.Draw(ImageList::Fonts, picture, x, TopY);
        x += p.Width(ImageList::Fonts, picture);
    }
}

}  // namespace korvath
