// The random generator, screens from seeds and line evaluation.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "math/ReelsMath.h"
#include "math/ReelsMathDetail.h"

namespace korvath {
namespace {

using Row = std::array<int, 5>;

Row ScreenRow(const Machine& m, int row) {
    Row r{};
    for (int reel = 0; reel < 5; ++reel) r[reel] = m.Screen[reel * 3 + row];
    return r;
}

Row WinRow(const Machine& m, int row) {
    Row r{};
    for (int reel = 0; reel < 5; ++reel) r[reel] = m.WinCells[reel * 3 + row];
    return r;
}

struct Run {
    int symbol, start, count;
};

void ExpectRun(const LineResult& r, Run want, const std::string& what) {
    EXPECT_EQ(r.Symbol, want.symbol) << what;
    EXPECT_EQ(r.Start, want.start) << what;
    EXPECT_EQ(r.Count, want.count) << what;
}

Machine WithLines(int lines) {
    Machine m;
    m.Lines = lines;
    return m;
}

TEST(Random, IsTheLinearCongruentialSequence) {
    Machine m;
    EXPECT_EQ(Random(m, 0), 0u);
    EXPECT_EQ(m.RandSeed, 1u);  // a call with n = 0 still advances the state
    EXPECT_EQ(Random(m, 100), static_cast<uint32_t>((100ull * 134775814u) >> 32));
    EXPECT_EQ(m.RandSeed, 134775814u);
    m.RandSeed = 0xFFFFFFFFu;
    const uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
    EXPECT_EQ(Random(m, 0xFFFFFFFFu), static_cast<uint32_t>((0xFFFFFFFFull * next) >> 32));
    EXPECT_EQ(m.RandSeed, next);
}

TEST(Random, StaysBelowItsBound) {
    Machine m;
    for (uint32_t n : {1u, 2u, 9u, 23u, 118000u}) {
        for (int i = 0; i < 1000; ++i) EXPECT_LT(Random(m, n), n);
    }
}

TEST(Randomize, SeedsFromTheClock) {
    Machine a, b;
    Randomize(a);
    EXPECT_NE(a.RandSeed, 0u);
    Randomize(b);
    // Two machines seeded a moment apart start nearly together, never from
    // the load-time state.
    EXPECT_LT(b.RandSeed - a.RandSeed, 10000u);
}

TEST(GenerateScreen, SeedZeroGivesTheKnownScreen) {
    for (int32_t seed : {0, 1}) {
        Machine m = WithLines(1);
        m.RandSeed = 777;
        GenerateScreen(m, seed, 0, 0);
        EXPECT_EQ(ScreenRow(m, 0), (Row{0, 2, 3, 0, 8})) << "seed " << seed;
        EXPECT_EQ(ScreenRow(m, 1), (Row{7, 6, 0, 7, 3})) << "seed " << seed;
        EXPECT_EQ(ScreenRow(m, 2), (Row{1, 1, 4, 2, 6})) << "seed " << seed;
        EXPECT_EQ(ScreenWin(m), 0);
        for (int j = 0; j < 9; ++j) EXPECT_EQ(m.WinLines[j], 0);
        for (int c = 0; c < 15; ++c) EXPECT_EQ(m.WinCells[c], 0);
        EXPECT_EQ(m.RandSeed, 777u) << "the game's own sequence is left as it was";
    }
}

TEST(GenerateScreen, NineLinesOfSeedZeroPay35WithTheirMarks) {
    Machine m = WithLines(9);
    GenerateScreen(m, 0, 0, 0);
    EXPECT_EQ(ScreenWin(m), 35);
    const std::array<int, 9> lines{0, 0, 0, 0, 0, 1, 1, 0, 1};
    for (int j = 0; j < 9; ++j) EXPECT_EQ(m.WinLines[j], lines[j]) << "line " << j;
    EXPECT_EQ(WinRow(m, 0), (Row{1, 1, 1, 1, 1}));
    EXPECT_EQ(WinRow(m, 1), (Row{0, 0, 1, 0, 1}));
    EXPECT_EQ(WinRow(m, 2), (Row{1, 1, 0, 0, 0}));

    EXPECT_EQ(EvaluateLine(m, 5, false).Kind, 2);
    ExpectRun(EvaluateLine(m, 5, false), {2, 0, 4}, "line 5");
    ExpectRun(EvaluateLine(m, 5, true), {8, 2, 3}, "line 5, second result");
    EXPECT_EQ(EvaluateLine(m, 6, false).Kind, 1);
    ExpectRun(EvaluateLine(m, 6, false), {1, 0, 3}, "line 6");
    ExpectRun(EvaluateLine(m, 8, false), {3, 2, 3}, "line 8");
}

TEST(GenerateScreen, EachReelHoldsThreeDifferentSymbols) {
    Machine m = WithLines(9);
    for (int32_t seed : {0, 5, 123456, -1, 2147483647, -2147483647 - 1}) {
        GenerateScreen(m, seed, 0, 0);
        for (int reel = 0; reel < 5; ++reel) {
            const uint8_t* c = &m.Screen[reel * 3];
            EXPECT_LE(c[0], 8);
            EXPECT_LE(c[1], 8);
            EXPECT_LE(c[2], 8);
            EXPECT_TRUE(c[0] != c[1] && c[0] != c[2] && c[1] != c[2]) << "seed " << seed << " reel " << reel;
        }
    }
}

struct LineCase {
    Row cells;
    int kind;
    Run first;
    Run second;  // checked when kind is 2
    int pay;
};

TEST(EvaluateLine, MiddleRowCases) {
    const std::vector<LineCase> cases = {
        {{0, 0, 0, 5, 5}, 1, {0, 0, 3}, {0, 0, 0}, 100},
        {{5, 5, 0, 0, 0}, 1, {0, 2, 3}, {0, 0, 0}, 100},
        {{0, 0, 1, 1, 1}, 1, {1, 0, 5}, {0, 0, 0}, 100},
        {{6, 6, 0, 6, 6}, 0, {-1, 0, 0}, {0, 0, 0}, 0},
        {{1, 6, 6, 6, 2}, 1, {6, 1, 3}, {0, 0, 0}, 100},
        {{1, 1, 0, 2, 2}, 2, {1, 0, 3}, {2, 2, 3}, 22},
        {{3, 3, 0, 0, 2}, 2, {3, 0, 4}, {3, 0, 4}, 20},
        {{0, 2, 0, 0, 1}, 2, {2, 0, 4}, {2, 0, 4}, 10},
        {{2, 2, 0, 0, 3}, 2, {2, 0, 4}, {3, 2, 3}, 10},
        {{3, 3, 9, 3, 3}, 0, {-1, 0, 0}, {0, 0, 0}, 0},
        {{9, 0, 0, 3, 3}, 1, {3, 1, 4}, {0, 0, 0}, 10},
        {{0, 0, 0, 0, 0}, 1, {0, 0, 5}, {0, 0, 0}, 2500},
    };
    for (const LineCase& c : cases) {
        std::string name;
        for (int s : c.cells) name += std::to_string(s) + " ";
        Machine m = WithLines(1);
        for (int reel = 0; reel < 5; ++reel) m.Screen[reel * 3 + 1] = static_cast<uint8_t>(c.cells[reel]);
        const LineResult r = EvaluateLine(m, 0, false);
        EXPECT_EQ(r.Kind, c.kind) << name;
        ExpectRun(r, c.first, name);
        if (c.kind == 2) ExpectRun(EvaluateLine(m, 0, true), c.second, name + "second result");
        EXPECT_EQ(ScreenWin(m), c.pay) << name;
    }
}

TEST(ScreenWin, OneLineLooksAtLineZeroOnly) {
    Machine m = WithLines(1);
    // Top row pays five of symbol 6; the middle row pays nothing.
    const Row top{6, 6, 6, 6, 6}, middle{1, 2, 3, 4, 5}, bottom{7, 8, 7, 8, 7};
    for (int reel = 0; reel < 5; ++reel) {
        m.Screen[reel * 3 + 0] = static_cast<uint8_t>(top[reel]);
        m.Screen[reel * 3 + 1] = static_cast<uint8_t>(middle[reel]);
        m.Screen[reel * 3 + 2] = static_cast<uint8_t>(bottom[reel]);
    }
    EXPECT_EQ(ScreenWin(m), 0);
    m.Lines = 3;
    EXPECT_EQ(ScreenWin(m), 10000);
}

TEST(GenerateScreen, SpecialSymbolsAvoidPayingRuns) {
    Machine one = WithLines(1);
    GenerateScreen(one, 0, 3, 2);
    EXPECT_EQ(ScreenRow(one, 0), (Row{0, 2, 3, 0, 8}));
    EXPECT_EQ(ScreenRow(one, 1), (Row{7, 6, 0, 7, 3}));
    EXPECT_EQ(ScreenRow(one, 2), (Row{9, 9, 10, 10, 9}));

    Machine nine = WithLines(9);
    GenerateScreen(nine, 0, 3, 2);
    EXPECT_EQ(ScreenRow(nine, 0), (Row{0, 2, 3, 0, 8}));
    EXPECT_EQ(ScreenRow(nine, 1), (Row{9, 9, 0, 7, 3}));
    EXPECT_EQ(ScreenRow(nine, 2), (Row{1, 1, 10, 10, 9}));
    EXPECT_EQ(ScreenWin(nine), 35);
}

TEST(GenerateScreen, SixNinesPlaceFiveAndUseUpTheAttempts) {
    Machine m = WithLines(1);
    m.RandSeed = 4242;
    GenerateScreen(m, 0, 6, 0);
    EXPECT_EQ(ScreenRow(m, 2), (Row{9, 9, 9, 9, 9}));
    EXPECT_EQ(m.RandSeed, 4242u);

    // The same steps one by one: the sixth 9 finds no reel and the attempts
    // run out at 201.
    Machine steps = WithLines(1);
    steps.RandSeed = 0;
    DrawReelSymbols(steps);
    MarkWins(steps);
    EXPECT_EQ(PlaceSpecial(steps, 9, 6, 201), 201);
    EXPECT_EQ(ScreenRow(steps, 2), (Row{9, 9, 9, 9, 9}));
    // A full screen of specials leaves no room for a 10.
    EXPECT_EQ(PlaceSpecial(steps, 10, 1, 202), 202);
    GenerateScreen(m, 0, 6, 3);
    EXPECT_EQ(ScreenRow(m, 2), (Row{9, 9, 9, 9, 9}));
}

TEST(GenerateScreen, FreeGamesSymbolsNeverShareAReelWithBonusSymbols) {
    Machine m = WithLines(9);
    for (int32_t seed = 0; seed < 300; ++seed) {
        GenerateScreen(m, seed, 3, 3);
        int specials = 0;
        for (int reel = 0; reel < 5; ++reel) {
            int onReel = 0;
            for (int row = 0; row < 3; ++row) {
                const int c = reel * 3 + row;
                if (m.Screen[c] >= 9) {
                    ++onReel;
                    EXPECT_EQ(m.WinCells[c], 0) << "seed " << seed;
                }
            }
            EXPECT_LE(onReel, 1) << "seed " << seed;
            specials += onReel;
        }
        EXPECT_LE(specials, 5);
    }
}

// PlaceSpecial as the game states it: attempt after attempt a reel and a
// row are drawn, and the cell takes the symbol unless it is marked or its
// reel shows a 9 or a 10.
int PlaceStepByStep(Machine& m, uint8_t symbol, uint8_t count, int maxAttempts) {
    int attempts = 0;
    while (count > 0 && attempts < maxAttempts) {
        ++attempts;
        const uint32_t reel = Random(m, 5);
        const uint32_t row = Random(m, 3);
        bool special = false;
        for (int w = 0; w < 3; ++w) special = special || m.Screen[reel * 3 + w] == 9 || m.Screen[reel * 3 + w] == 10;
        if (m.WinCells[reel * 3 + row] || special) continue;
        m.Screen[reel * 3 + row] = symbol;
        --count;
    }
    return attempts;
}

// Screens of symbols 0..10 with marks, from few to nearly all cells taken
// at the start, every count and both symbols (and one that is no special
// symbol): the same cells, attempts and generator as the step-by-step rule.
TEST(PlaceSpecial, GivesTheStepByStepCellsAttemptsAndGenerator) {
    uint32_t r = 99;
    const auto next = [&r](uint32_t n) {
        r = r * 2891336453u + 1u;
        return static_cast<uint32_t>((uint64_t{r} * n) >> 32);
    };
    int runOut = 0, placedAll = 0;
    for (int i = 0; i < 60000; ++i) {
        Machine a;
        const uint32_t marked = i % 16, specials = i % 5;  // in 16ths and 5ths of the cells
        for (int c = 0; c < 15; ++c) {
            a.Screen[c] = static_cast<uint8_t>(next(5) < specials ? 9 + next(2) : next(9));
            a.WinCells[c] = next(16) < marked;
        }
        a.RandSeed = r;
        Machine b = a;
        const uint8_t symbol = i % 7 == 6 ? 3 : 9 + i % 2;
        const uint8_t count = static_cast<uint8_t>(next(8));
        const int maxAttempts = std::array{0, 1, 5, 201, 202}[next(5)];
        const int want = PlaceStepByStep(a, symbol, count, maxAttempts);
        ASSERT_EQ(PlaceSpecial(b, symbol, count, maxAttempts), want) << "case " << i;
        ASSERT_EQ(std::vector<uint8_t>(b.Screen, b.Screen + 15), std::vector<uint8_t>(a.Screen, a.Screen + 15))
            << "case " << i;
        ASSERT_EQ(b.RandSeed, a.RandSeed) << "case " << i;
        runOut += want == maxAttempts && maxAttempts > 5;
        placedAll += want < maxAttempts;
    }
    EXPECT_GT(runOut, 1000) << "few cases used up the attempts";
    EXPECT_GT(placedAll, 10000);
}

// Every symbol, and values no cell holds, on screens from all alike to
// mixed: as many as a look at each cell finds.
TEST(CountSymbol, CountsEachCellOnce) {
    uint32_t r = 5;
    for (int i = 0; i < 20000; ++i) {
        Machine m;
        const uint32_t kinds = 1 + i % 11;  // symbols 0 .. kinds - 1
        for (uint8_t& cell : m.Screen) {
            r = r * 134775813u + 1u;
            cell = static_cast<uint8_t>((uint64_t{r} * kinds) >> 32);
        }
        for (const int32_t symbol : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255, 256, 0x109}) {
            int32_t want = 0;
            for (const uint8_t cell : m.Screen) want += cell == symbol;
            ASSERT_EQ(CountSymbol(m, symbol), want) << "case " << i << ", symbol " << symbol;
        }
    }
}

}  // namespace
}  // namespace korvath
