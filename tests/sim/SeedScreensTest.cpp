// The screens the simulator keeps for the combination table's seeds are
// the machine's own: for every seed of every group, with every count of
// special symbols the game places (up to two of each kept placed), and
// any other screen is left to the machine.
#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "math/ReelsMath.h"
#include "math/ReelsMathDetail.h"
#include "tests/support/SharedCombTable.h"
#include "tools/sim/SeedScreens.h"
#include "tools/sim/TableShortcuts.h"

namespace korvath::sim {
namespace {

std::vector<uint8_t> Cells(const uint8_t* cells, int n) { return std::vector<uint8_t>(cells, cells + n); }

void ExpectSameScreen(const Machine& want, const Machine& got, uint32_t seed) {
    ASSERT_EQ(Cells(got.Screen, 15), Cells(want.Screen, 15)) << "seed " << seed;
    ASSERT_EQ(Cells(got.WinCells, 15), Cells(want.WinCells, 15)) << "seed " << seed;
    ASSERT_EQ(Cells(got.WinLines, 9), Cells(want.WinLines, 9)) << "seed " << seed;
    ASSERT_EQ(got.RandSeed, want.RandSeed) << "seed " << seed;
}

// The counts of 9s and 10s a spin asks for: 0..2 of each, 3..5 9s for the
// bonus game, 3..5 10s for the free games.
constexpr int kCounts = 6;

TEST(SeedScreens, EveryTableSeedGivesTheMachinesScreen) {
    const auto table = test::SharedCombTable();
    const TableShortcuts& t = TableShortcuts::Get();
    const LaneShortcuts laneShortcuts(t);
    uint64_t compared = 0, linesCompared = 0, specialsPlaced = 0;
    for (int group = 0; group < kCombGroups; ++group) {
        const SeedScreens screens(table, group, &t);
        ASSERT_EQ(screens.Lines(), 2 * group + 1);
        std::unordered_set<uint32_t> seeds;
        for (int k = 0; k < table->WinValueCount(group); ++k) {
            const CombRecord& rec = table->Groups[group][k];
            for (int i = 0; i < std::max(rec.SeedCount, 1); ++i) {
                const uint32_t seed = static_cast<uint32_t>(rec.Seeds[i]);
                seeds.insert(seed);
                Machine real;  // computes everything
                real.Lines = screens.Lines();
                real.RandSeed = seed;
                DrawReelSymbols(real);
                MarkWins(real);
                Machine kept;
                kept.Lines = screens.Lines();
                kept.RandSeed = ~seed;
                ASSERT_TRUE(screens.Draw(kept, seed)) << "seed " << seed << " of group " << group;
                ExpectSameScreen(real, kept, seed);

                // The whole screen's making, the specials placed from the
                // kept generator, one count pair a seed in turn.
                const uint8_t nines = static_cast<uint8_t>(compared % kCounts);
                const uint8_t tens = static_cast<uint8_t>(compared / kCounts % kCounts);
                Machine fast = real;
                fast.Shortcuts = &t;
                fast.CombTable = table;
                real.RandSeed = fast.RandSeed = 0x5EED0000u + static_cast<uint32_t>(compared);
                Machine lane = fast;  // its win from the kept screen's
                lane.Shortcuts = &laneShortcuts;
                // Every count of specials kept placed, every fourth seed.
                constexpr int kKept = SeedScreens::kKeptSpecials + 1;
                for (int combo = 0; compared % 4 == 0 && combo < kKept * kKept; ++combo) {
                    const uint8_t kept9 = static_cast<uint8_t>(combo / kKept), kept10 = static_cast<uint8_t>(combo % kKept);
                    Machine want = real, got = fast, gotLane = lane;
                    GenerateScreen(want, static_cast<int32_t>(seed), kept9, kept10);
                    GenerateScreen(got, static_cast<int32_t>(seed), kept9, kept10);
                    GenerateScreen(gotLane, static_cast<int32_t>(seed), kept9, kept10);
                    ExpectSameScreen(want, got, seed);
                    ExpectSameScreen(want, gotLane, seed);
                    ASSERT_EQ(ScreenWin(gotLane), ScreenWin(want)) << "seed " << seed << ", specials " << combo;
                }
                GenerateScreen(real, static_cast<int32_t>(seed), nines, tens);
                GenerateScreen(fast, static_cast<int32_t>(seed), nines, tens);
                GenerateScreen(lane, static_cast<int32_t>(seed), nines, tens);
                ExpectSameScreen(real, fast, seed);
                ExpectSameScreen(real, lane, seed);
                ASSERT_EQ(ScreenWin(fast), ScreenWin(real)) << "seed " << seed;
                ASSERT_EQ(ScreenWin(lane), ScreenWin(real)) << "seed " << seed;
                // A screen changed otherwise after its making (a special on a
                // marked cell, another symbol on a free one) has its own win.
                for (int cell = static_cast<int>(compared % 15), tries = 0; tries < 15; cell = (cell + 1) % 15, ++tries) {
                    Machine changed = real, changedLane = lane;
                    const uint8_t symbol = real.WinCells[cell] ? kSymbolBonus + compared % 2 : (real.Screen[cell] + 1) % 9;
                    changed.Screen[cell] = changedLane.Screen[cell] = symbol;
                    ASSERT_EQ(ScreenWin(changedLane), ScreenWin(changed)) << "seed " << seed << ", cell " << cell;
                    if (real.WinCells[cell]) break;
                }
                for (const int symbol : {kSymbolBonus, kSymbolFreeGames}) {
                    ASSERT_EQ(CountSymbol(fast, symbol), CountSymbol(real, symbol)) << "seed " << seed;
                    specialsPlaced += CountSymbol(real, symbol);
                }
                if (compared % 16 == 0) {
                    for (uint8_t line = 0; line < 9; ++line) {
                        for (const bool second : {false, true}) {
                            const LineResult want = EvaluateLine(real, line, second);
                            const LineResult got = EvaluateLine(fast, line, second);
                            ASSERT_TRUE(want.Kind == got.Kind && want.Symbol == got.Symbol &&
                                        want.Start == got.Start && want.Count == got.Count)
                                << "seed " << seed << ", line " << int(line) << (second ? " second" : "");
                            linesCompared += want.Kind != LineResult::kNone;
                        }
                    }
                }
                ++compared;
            }
        }
        EXPECT_EQ(screens.Size(), seeds.size());

        // A seed of no pay of the group, or another number of lines: the
        // machine makes the screen itself.
        Machine other;
        other.Lines = screens.Lines();
        other.RandSeed = 77;
        uint32_t absent = 1;
        while (seeds.count(absent)) ++absent;
        EXPECT_FALSE(screens.Draw(other, absent));
        for (const int lines : {0, 2 * group, 2 * group + 2, 10, -1}) {
            other.Lines = lines;
            EXPECT_FALSE(screens.Draw(other, *seeds.begin())) << lines << " lines";
        }
        EXPECT_EQ(other.RandSeed, 77u);
    }
    EXPECT_GT(compared, 250000u) << "every seed of the table (258,679 in comb.tab)";
    EXPECT_GT(linesCompared, 10000u);
    EXPECT_GT(specialsPlaced, compared);

    // Through the shortcuts, every number of lines and a seed of each
    // group: the same screens as the machine's, whether kept or not.
    for (int lines = -1; lines <= 9; ++lines) {  // the machine marks lines 0..8 only
        for (int group = 0; group < kCombGroups; ++group) {
            const int32_t seed = table->Groups[group][0].Seeds[0];
            Machine real;
            real.Lines = lines;
            real.CombTable = table;
            Machine fast = real;
            fast.Shortcuts = &t;
            GenerateScreen(real, seed, 2, 1);
            GenerateScreen(fast, seed, 2, 1);
            ExpectSameScreen(real, fast, static_cast<uint32_t>(seed));
        }
    }
    Machine noTable;
    noTable.Lines = 9;
    EXPECT_FALSE(t.DrawScreen(noTable, table->Groups[4][0].Seeds[0]));
}

// The open positions of a line: every line of the symbols 0..10, with 9s
// and 10s on any set of its open positions, pays what it did.
TEST(SeedScreens, SpecialsOnALinesOpenPositionsLeaveItsPay) {
    const TableShortcuts& t = TableShortcuts::Get();
    uint64_t placements = 0, payingOpen = 0, allOpen = 0;
    uint8_t c[5];
    for (uint32_t code = 0; code < 161051; ++code) {
        for (uint32_t k = 0, x = code; k < 5; ++k, x /= 11) c[k] = static_cast<uint8_t>(x % 11);
        const uint32_t open = t.OpenPositions(c);
        const int32_t pay = CellsPay(c);
        allOpen += open == 31;
        payingOpen += pay > 0 && open != 0;
        // Each open position kept, a 9 or a 10.
        int at[5], n = 0;
        for (int k = 0; k < 5; ++k)
            if (open >> k & 1) at[n++] = k;
        uint32_t count = 1;
        for (int i = 0; i < n; ++i) count *= 3;
        for (uint32_t p = 1; p < count; ++p) {
            uint8_t placed[5] = {c[0], c[1], c[2], c[3], c[4]};
            for (uint32_t i = 0, x = p; i < static_cast<uint32_t>(n); ++i, x /= 3)
                if (x % 3) placed[at[i]] = static_cast<uint8_t>(kSymbolBonus + x % 3 - 1);
            ASSERT_EQ(CellsPay(placed), pay) << "line " << code << ", placement " << p;
            ++placements;
        }
    }
    // Most lines pay nothing and no special makes them pay; most paying
    // lines keep some position open.
    EXPECT_GT(allOpen, 100000u);
    EXPECT_GT(payingOpen, 1000u);
    EXPECT_GT(placements, 10000000u);
}

}  // namespace
}  // namespace korvath::sim
