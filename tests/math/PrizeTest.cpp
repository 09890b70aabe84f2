// The prize draw with payout control, and the choice of a seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "math/CombTable.h"
#include "math/ReelsMath.h"
#include "tests/math/Tables.h"

namespace korvath {
namespace {

// Counters under which payout control lets any prize stand.
Machine Generous() {
    Machine m;
    // Payout control compares against four fifths of TotalIn, here 1600000000, far above the cap
    // of 50000 in money that a prize can reach.
    m.TotalIn = 2000000000;
    m.TotalOut = 0;
    m.Store = 0;
    m.Lines = 1;
    m.BetPerLine = 1;
    return m;
}

// The first generator state from which one pass (Lines 1, ExtraPasses 0,
// bet 1) draws exactly `prize`.
uint32_t StateDrawing(int32_t prize) {
    // The search has no upper end: it returns only when some state draws the prize, so prize must
    // be one that a single pass can give.
    for (uint32_t s = 1;; ++s) {
        Machine m = Generous();
        m.RandSeed = s;
        if (DrawPrize(m, 0) == prize) return s;
    }
}

uint32_t StepsFrom(uint32_t state, int steps) {
    Machine m;
    m.RandSeed = state;
    // Counting by final state relies on Random moving RandSeed the same way whatever range it is
    // given; 0 is passed here.
    for (int i = 0; i < steps; ++i) Random(m, 0);
    return m.RandSeed;
}

TEST(PrizeTable, RangesAreElevenPointEightTimesThePrizeRoundedDown) {
    const int32_t prizes[11] = {2, 5, 10, 20, 50, 100, 200, 500, 1000, 2500, 10000};
    // Only the first record loses a fraction: 2 * 11.8 = 23.6 becomes 23, while 5 * 11.8 is
    // exactly 59.
    const int32_t ranges[11] = {23, 59, 118, 236, 590, 1180, 2360, 5900, 11800, 29500, 118000};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(PrizeTable[i].Prize, prizes[i]) << "record " << i;
        EXPECT_EQ(PrizeTable[i].Range, ranges[i]) << "record " << i;
    }
}

TEST(DrawPrize, StartCountersCancelEveryPrize) {
    Machine m;  // TotalIn 100000, TotalOut 90000, Store 1000: ratio 0.91
    m.Lines = 9;
    m.BetPerLine = 20;
    int32_t drawn = 0;
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(DrawPrize(m, 1), 0);
        // DrawnPrize keeps the prize as drawn, before payout control turns the result to 0.
        drawn = std::max(drawn, m.DrawnPrize);
    }
    EXPECT_GT(drawn, 0) << "prizes were drawn and then cancelled";
}

TEST(DrawPrize, FourFifthsExactlyKeepsThePrizeOneTenthMoreCancelsIt) {
    const uint32_t state = StateDrawing(50);
    struct Case {
        int32_t totalOut, store, want;
    };
    // At credit value 10 the prize of 50 credits is 500 in money; four
    // fifths of TotalIn 100000 is 80000.
    const Case cases[] = {
        {79500, 0, 50}, {79500, 1, 0}, {78500, 1000, 50}, {78501, 1000, 0}, {0, 79500, 50}, {0, 79501, 0},
    };
    // The sum tested is TotalOut + Store + prize: 79500 + 0 + 500 = 80000 still passes and 79500 +
    // 1 + 500 = 80001 does not. The other pairs show that Store weighs the same as TotalOut.
    for (const Case& c : cases) {
        Machine m = Generous();
        m.TotalIn = 100000;
        m.TotalOut = c.totalOut;
        m.Store = c.store;
        m.RandSeed = state;
        EXPECT_EQ(DrawPrize(m, 0), c.want) << "TotalOut " << c.totalOut << " Store " << c.store;
        EXPECT_EQ(m.DrawnPrize, 50);
    }
}

TEST(DrawPrize, PrizeIsCappedAtFiftyThousandInMoney) {
    const uint32_t state = StateDrawing(1000);
    struct Case {
        int32_t denominationIndex, want;
    };
    // 1000 x bet 6 = 6000 credits.
    const Case cases[] = {{0, 6000}, {1, 5000}, {2, 2500}, {3, 1000}, {4, 500}};
    // The cap is in money, so the credits left depend on the credit value: 5000, 2500, 1000 and
    // 500 credits correspond to values of 10, 20, 50 and 100. At index 0 the 6000 credits do not
    // exceed the cap.
    for (const Case& c : cases) {
        Machine m = Generous();
        m.BetPerLine = 6;
        m.DenominationIndex = c.denominationIndex;
        m.RandSeed = state;
        EXPECT_EQ(DrawPrize(m, 0), c.want) << "credit value index " << c.denominationIndex;
        EXPECT_EQ(m.DrawnPrize, 6000);
        EXPECT_EQ(m.DrawnPrizeResult, c.want);
    }
}

TEST(DrawPrize, ElevenDrawsPerPass) {
    struct Case {
        int32_t lines;
        uint8_t extra;
        int draws;
    };
    // The pass count is an 8-bit sum: 255 extra passes and one line make none.
    const Case cases[] = {{1, 0, 11}, {9, 1, 110}, {9, 0, 99}, {1, 255, 0}, {3, 254, 11}};
    // Passes are lines plus extra, modulo 256: 9 + 1 gives 10 passes and 110 draws, 3 + 254 = 257
    // wraps to 1 pass and 11 draws.
    for (const Case& c : cases) {
        Machine m;
        m.Lines = c.lines;
        m.RandSeed = 99;
        DrawPrize(m, c.extra);
        EXPECT_EQ(m.RandSeed, StepsFrom(99, c.draws)) << "Lines " << c.lines << " extra " << int(c.extra);
    }
}

// A small table: group 0 pays 0, 10 and 35; group 4 pays 0 and 7.
std::shared_ptr<CombTableData> SmallTable() {
    // make_shared zeroes the table, so groups 1 to 3 have no pays and a test using this table must
    // keep to 1 or 9 lines.
    auto t = std::make_shared<CombTableData>();
    auto put = [&](int g, int r, int32_t pay, std::vector<int32_t> seeds) {
        CombRecord& rec = t->Groups[g][r];
        rec.WinValue = pay;
        rec.SeedCount = static_cast<int32_t>(seeds.size());
        std::copy(seeds.begin(), seeds.end(), rec.Seeds);
    };
    put(0, 0, 0, {5, 7, 9});
    put(0, 1, 10, {3});
    put(0, 2, 35, {0, 1});
    // put does not touch the count, which must match the records filled in.
    t->Groups[0][kCombCountRecord].WinValue = 3;
    put(4, 0, 0, {11});
    put(4, 1, 7, {12, 13});
    t->Groups[4][kCombCountRecord].WinValue = 2;
    return t;
}

TEST(PickSeed, TakesTheLargestPayNotAboveTheLimit) {
    struct Case {
        int32_t lines, linePay;
        std::set<int32_t> seeds;
    };
    const Case cases[] = {
        {1, 0, {5, 7, 9}},   {1, 9, {5, 7, 9}}, {1, 10, {3}},    {1, 34, {3}},
        {1, 35, {0, 1}},     {1, 1000000, {0, 1}},
        {1, -1, {0, 1}},  // compared unsigned: above every pay
        {9, 6, {11}},        {9, 7, {12, 13}},  {9, 500, {12, 13}},
    };
    Machine m;
    m.CombTable = SmallTable();
    for (const Case& c : cases) {
        m.Lines = c.lines;
        std::set<int32_t> seen;
        // The set must come out equal, so 64 spread states have to reach every seed of the chosen
        // record and none of another.
        for (uint32_t s = 0; s < 64; ++s) {
            m.RandSeed = s * 7919u;
            const int32_t seed = PickSeed(m, c.linePay);
            EXPECT_EQ(m.RandSeed, StepsFrom(s * 7919u, 1)) << "one generator step";
            seen.insert(seed);
        }
        EXPECT_EQ(seen, c.seeds) << "Lines " << c.lines << " LinePay " << c.linePay;
    }
}

TEST(PickSeed, FullGroupFallsBackToTheNextLowerPay) {
    auto t = std::make_shared<CombTableData>();
    for (int r = 0; r < kCombMaxValues; ++r) {
        // Pays run 0, 2, ... 2042 and each seed names its record, so limit 5 leads to pay 4,
        // record 2, seed 1002.
        t->Groups[2][r].WinValue = 2 * r;
        t->Groups[2][r].SeedCount = 1;
        t->Groups[2][r].Seeds[0] = 1000 + r;
    }
    t->Groups[2][kCombCountRecord].WinValue = kCombMaxValues;
    Machine m;
    m.CombTable = t;
    m.Lines = 5;
    EXPECT_EQ(PickSeed(m, 5), 1002);
    // The last record of a full group, 1021, must still be within reach of the search.
    EXPECT_EQ(PickSeed(m, 2042), 1000 + 1021);
    EXPECT_EQ(PickSeed(m, 999999), 1000 + 1021);
}

TEST(PickSeed, ChosenScreensPayTheRecordsPay) {
    Machine m;
    m.CombTable = testing::PrefixTable();
    for (int lines = 1; lines <= 9; lines += 2) {
        const int g = (lines - 1) / 2;
        const CombRecord* recs = m.CombTable->Groups[g];
        const int count = m.CombTable->WinValueCount(g);
        for (int32_t linePay : {0, 1, 5, 10, 35, 100, 1000, 100000}) {
            m.Lines = lines;
            const int32_t seed = PickSeed(m, linePay);
            // Pays rise from record to record, so the last one not above the limit is the largest.
            int want = 0;
            for (int r = 0; r < count; ++r)
                if (recs[r].WinValue <= linePay) want = recs[r].WinValue;
            GenerateScreen(m, seed, 0, 0);
            EXPECT_EQ(ScreenWin(m), want) << "Lines " << lines << " LinePay " << linePay;
            EXPECT_LE(ScreenWin(m), linePay);
        }
    }
}

TEST(PickSeed, PayFirstSeenAfterTheTableFilledUpIsNotFound) {
    const auto& full = testing::FullTable();
    const CombRecord* recs = full.Table->Groups[4];
    const int count = full.Table->WinValueCount(4);
    ASSERT_EQ(count, kCombMaxValues);
    auto stored = [&](int32_t pay) {
        return std::any_of(recs, recs + count, [&](const CombRecord& r) { return r.WinValue == pay; });
    };
    // Late seeds bring pays that came too late for the table.
    int32_t missing = -1;
    // Goes back from the last seed through at most 2000000 seeds until a nine-line pay turns up
    // that the table does not hold.
    for (uint32_t seed = kCombSeedCount - 1; missing < 0 && seed > kCombSeedCount - 2000000; --seed) {
        int32_t pays[kCombGroups];
        SeedPays(seed, pays);
        if (!stored(pays[4])) missing = pays[4];
    }
    ASSERT_GT(missing, 0);
    int32_t lower = 0;
    for (int r = 0; r < count; ++r)
        if (recs[r].WinValue < missing) lower = recs[r].WinValue;
    Machine m;
    m.CombTable = full.Table;
    m.Lines = 9;
    // PickSeed must settle on the nearest stored pay below, though a screen with the missing pay
    // does exist.
    GenerateScreen(m, PickSeed(m, missing), 0, 0);
    EXPECT_EQ(ScreenWin(m), lower);
}

}  // namespace
}  // namespace korvath
