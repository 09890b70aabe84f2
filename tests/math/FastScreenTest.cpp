// The table builder's fast screen pays against the game's own screens.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "math/FastScreen.h"
#include "math/ReelsMath.h"

namespace korvath {

// Kernels print by name in the test names and messages.
void PrintTo(ScreenKernel kernel, std::ostream* os) { *os << KernelName(kernel); }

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

// Each kernel against the scalar pass seed by seed: the pays, and the seeds
// the filter lets through (a filter with bits set at random, so that both
// answers occur in every group). The seeds include screens whose nine-line
// pay is above the pays the vector kernels test from registers (256 and
// 1024), so that their gathered tests run too. A kernel this processor
// cannot run is skipped.
class EveryKernel : public ::testing::TestWithParam<ScreenKernel> {};

TEST_P(EveryKernel, MatchesTheScalarPass) {
    const ScreenKernel kernel = GetParam();
    if (!KernelRuns(kernel)) GTEST_SKIP() << "the " << KernelName(kernel) << " kernel does not run on this processor";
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
    uint64_t letThrough = 0, seen = 0, above256 = 0, above1024 = 0;
    for (uint32_t first : {0u, 32u, 12345u, 414748333u, 0x7FFFFFF0u, 0xFFFFFFE0u}) {
        for (uint32_t at = first; at != first + 256u * kPayBlock; at += kPayBlock) {
            BlockPays block;
            const uint32_t clear = ScreenPaysBlock(kernel, lines, at, filter, block);
            for (int i = 0; i < kPayBlock; ++i) {
                int32_t pays[kCombGroups];
                ScreenPays(lines, at + static_cast<uint32_t>(i), pays);
                bool anyClear = false;
                for (int g = 0; g < kCombGroups; ++g) {
                    ASSERT_EQ(block.Pay[g][i], pays[g]) << "seed " << at + i << ", group " << g;
                    const uint32_t bit = filter.Base[g] + static_cast<uint32_t>(pays[g]);
                    anyClear |= !(words[bit >> 5] >> (bit & 31) & 1);
                }
                ASSERT_EQ((clear >> i & 1) != 0, anyClear) << "seed " << at + i;
                letThrough += anyClear;
                above256 += pays[kCombGroups - 1] >= 256;
                above1024 += pays[kCombGroups - 1] >= 1024;
                ++seen;
            }
        }
    }
    EXPECT_GT(letThrough, 0u);
    EXPECT_LT(letThrough, seen);
    EXPECT_GT(above1024, 0u);
    EXPECT_GT(above256, above1024);
}

INSTANTIATE_TEST_SUITE_P(ScreenPays, EveryKernel,
                         ::testing::Values(ScreenKernel::Plain, ScreenKernel::Avx2, ScreenKernel::Avx512,
                                           ScreenKernel::Avx2Lookups, ScreenKernel::Avx512Gathers),
                         [](const ::testing::TestParamInfo<ScreenKernel>& info) {
                             std::string name;
                             for (const char c : std::string(KernelName(info.param)))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(ScreenPays, BestKernelIsTheWidestThatRuns) {
    EXPECT_TRUE(KernelRuns(ScreenKernel::Plain));
    const ScreenKernel expected = KernelRuns(ScreenKernel::Avx512) ? ScreenKernel::Avx512
                                  : KernelRuns(ScreenKernel::Avx2) ? ScreenKernel::Avx2
                                                                   : ScreenKernel::Plain;
    EXPECT_EQ(BestKernel(), expected);
    EXPECT_EQ(KernelRuns(ScreenKernel::Avx2Lookups), KernelRuns(ScreenKernel::Avx2));
    EXPECT_EQ(KernelRuns(ScreenKernel::Avx512Gathers), KernelRuns(ScreenKernel::Avx512));
}

TEST(LinePays, HighestLinePayIsFiveTopSymbols) {
    EXPECT_EQ(LinePays().MaxPay, 10000);
    EXPECT_EQ(LinePays().Pay[6 + 9 * 6 + 81 * 6 + 729 * 6 + 6561 * 6], 10000);
    EXPECT_EQ(MaxScreenPay(4), 90000);
}

}  // namespace
}  // namespace korvath
