// The table builder's fast screen pays against the game's own screens.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

// Every kernel this processor runs, against the scalar pass seed by seed:
// the pays, and the seeds the filter lets through (a filter with bits set
// at random, so that both answers occur in every group).
TEST(ScreenPays, EveryKernelMatchesTheScalarPass) {
    const LinePayTable& lines = LinePays();
    PayFilter filter{};
    std::vector<uint32_t> words;
    uint32_t bits = 0;
    for (int g = 0; g < kCombGroups; ++g) {
        filter.Base[g] = bits;
        bits += (static_cast<uint32_t>(MaxScreenPay(g)) + 32) / 32 * 32;
    }
    uint32_t noise = 0x9E3779B9u;
    for (uint32_t w = 0; w < bits / 32 + 1; ++w) {
        noise = noise * 1664525u + 1013904223u;
        words.push_back(noise);
    }
    filter.Words = words.data();
    int kernels = 0;
    for (ScreenKernel kernel : {ScreenKernel::Plain, ScreenKernel::Avx2, ScreenKernel::Avx512, ScreenKernel::Avx2Lookups}) {
        if (!KernelRuns(kernel)) continue;
        ++kernels;
        uint64_t letThrough = 0, seen = 0;
        for (uint32_t first : {0u, 32u, 12345u, 414748333u, 0x7FFFFFF0u, 0xFFFFFFE0u}) {
            for (uint32_t at = first; at != first + 256u * kPayBlock; at += kPayBlock) {
                BlockPays block;
                const uint32_t clear = ScreenPaysBlock(kernel, lines, at, filter, block);
                for (int i = 0; i < kPayBlock; ++i) {
                    int32_t pays[kCombGroups];
                    ScreenPays(lines, at + static_cast<uint32_t>(i), pays);
                    bool anyClear = false;
                    for (int g = 0; g < kCombGroups; ++g) {
                        ASSERT_EQ(block.Pay[g][i], pays[g]) << KernelName(kernel) << ", seed " << at + i << ", group " << g;
                        const uint32_t bit = filter.Base[g] + static_cast<uint32_t>(pays[g]);
                        anyClear |= !(words[bit >> 5] >> (bit & 31) & 1);
                    }
                    ASSERT_EQ((clear >> i & 1) != 0, anyClear) << KernelName(kernel) << ", seed " << at + i;
                    letThrough += anyClear;
                    ++seen;
                }
            }
        }
        EXPECT_GT(letThrough, 0u) << KernelName(kernel);
        EXPECT_LT(letThrough, seen) << KernelName(kernel);
    }
    EXPECT_EQ(kernels, 1 + 2 * KernelRuns(ScreenKernel::Avx2) + KernelRuns(ScreenKernel::Avx512));
    EXPECT_TRUE(KernelRuns(BestKernel()));
}

TEST(LinePays, HighestLinePayIsFiveTopSymbols) {
    EXPECT_EQ(LinePays().MaxPay, 10000);
    EXPECT_EQ(LinePays().Pay[6 + 9 * 6 + 81 * 6 + 729 * 6 + 6561 * 6], 10000);
    EXPECT_EQ(MaxScreenPay(4), 90000);
}

}  // namespace
}  // namespace korvath
