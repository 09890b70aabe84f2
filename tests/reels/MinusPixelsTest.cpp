// The minus of a negative number, on the real pictures: a bar across the
// middle of its digit cell in the digits' colour, nothing above or below.
#include <gtest/gtest.h>

#include "platform/Assets.h"
#include "platform/HeadlessPlatform.h"
#include "reels/vReels.h"
#include "screen/Numbers.h"

namespace korvath::test {
namespace {

TEST(MinusPixels, BarAcrossTheMiddleOfTheCellInTheDigitsColour) {
    HeadlessPlatform platform(LoadAssets(KORVATH_BUILD_ASSETS));
    Machine m;
    m.Form1 = &platform;
    constexpr uint16_t kBlank = 0x0841;
    platform.surface().Clear(kBlank);
    DrawNumber(m, -5, 0, 100, 20);  // the minus cell is x 88..99, y 20..37
    const uint16_t* px = platform.surface().Pixels();
    auto at = [&](int x, int y) { return px[y * kScreenWidth + x]; };

    for (int x = 89; x <= 98; ++x) {
        const uint16_t c = at(x, 29);
        EXPECT_NE(c, kBlank) << x;
        if (x >= 91 && x <= 96) {
            EXPECT_GT(c >> 11, c & 0x1F) << x;  // gold: more red than blue
        }
    }
    for (const int y : {20, 24, 26, 32, 34, 37})
        for (int x = 86; x <= 99; ++x) EXPECT_EQ(at(x, y), kBlank) << x << "," << y;
    for (int y = 20; y < 38; ++y) {
        EXPECT_EQ(at(87, y), kBlank) << y;  // nothing left of the cell
        EXPECT_EQ(at(99, y), kBlank) << y;  // nor in the gap before the 5
    }
}

}  // namespace
}  // namespace korvath::test
