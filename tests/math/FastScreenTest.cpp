// The table builder's fast screen pays against the game's own screens.
#include <gtest/gtest.h>

#include <cstring>

#include "math/FastScreen.h"
#include "math/ReelsMath.h"

namespace korvath {
namespace {

TEST(ScreenPays, MatchesGeneratedScreens) {
    Machine m;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        int32_t pays[kCombGroups];
        ScreenPays(LinePays(), seed * 104729u, pays);  // spread over the seed space
        for (int g = 0; g < kCombGroups; ++g) {
            m.Lines = 2 * g + 1;
            GenerateScreen(m, static_cast<int32_t>(seed * 104729u), 0, 0);
            ASSERT_EQ(pays[g], ScreenWin(m)) << "seed " << seed * 104729u << " lines " << m.Lines;
        }
    }
}

TEST(ScreenPays, VectorBlocksMatchTheScalarPass) {
    for (uint32_t first : {0u, 16u, 12345u, 414748349u, 0x7FFFFFF8u, 0xFFFFFFF0u, 0xFFFFFFF8u}) {
        for (uint32_t at = first; at != first + 64u * kPayBlock; at += kPayBlock) {
            int32_t fast[kPayBlock][kCombGroups], plain[kPayBlock][kCombGroups];
            ScreenPaysBlock(LinePays(), at, fast);
            ScreenPaysBlockScalar(LinePays(), at, plain);
            ASSERT_EQ(std::memcmp(fast, plain, sizeof fast), 0) << "block from seed " << at;
        }
    }
}

TEST(LinePays, HighestLinePayIsFiveTopSymbols) {
    EXPECT_EQ(LinePays().MaxPay, 10000);
    EXPECT_EQ(LinePays().Pay[6 + 9 * 6 + 81 * 6 + 729 * 6 + 6561 * 6], 10000);
    EXPECT_EQ(MaxScreenPay(4), 90000);
}

}  // namespace
}  // namespace korvath
