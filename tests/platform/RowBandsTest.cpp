// Runs of rows: what adding runs gives, joined where they meet or come
// close, the closest joined when there are too many, and never a row lost.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/RowBands.h"

namespace korvath::test {
namespace {

using Runs = std::vector<std::pair<int, int>>;

Runs Of(const RowBands& bands) {
    Runs runs;
    for (const RowBands::Band& b : bands) runs.emplace_back(b.First, b.End);
    return runs;
}

std::string Text(const Runs& runs) {
    std::string s;
    for (const auto& [first, end] : runs) s += "[" + std::to_string(first) + "," + std::to_string(end) + ")";
    return s;
}

TEST(RowBands, RunsAddedAreKeptInOrderAndJoinedWhereTheyMeet) {
    struct Case {
        const char* What;
        Runs Added;
        int Gap;
        Runs Want;
    };
    const Case cases[] = {
        {"none", {}, 0, {}},
        {"empty runs count for nothing", {{5, 5}, {9, 3}}, 0, {}},
        {"one", {{13, 30}}, 0, {{13, 30}}},
        {"apart, added out of order", {{451, 468}, {13, 30}}, 0, {{13, 30}, {451, 468}}},
        {"touching", {{10, 20}, {20, 30}}, 0, {{10, 30}}},
        {"overlapping", {{10, 20}, {15, 25}}, 0, {{10, 25}}},
        {"inside", {{10, 40}, {15, 25}}, 0, {{10, 40}}},
        {"one row apart", {{10, 20}, {21, 30}}, 0, {{10, 20}, {21, 30}}},
        {"within the gap", {{10, 20}, {24, 30}}, 4, {{10, 30}}},
        {"just past the gap", {{10, 20}, {25, 30}}, 4, {{10, 20}, {25, 30}}},
        {"one run bridging three", {{0, 2}, {10, 12}, {20, 22}, {30, 32}, {11, 21}}, 0, {{0, 2}, {10, 22}, {30, 32}}},
        {"bridging all", {{5, 6}, {10, 12}, {20, 22}, {0, 100}}, 0, {{0, 100}}},
        {"eight apart stay apart",
         {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {60, 61}, {70, 71}},
         0,
         {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {60, 61}, {70, 71}}},
        {"a ninth joins the two closest",
         {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {60, 61}, {70, 71}, {73, 80}},
         0,
         {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {60, 61}, {70, 80}}},
        {"the closest pair at the front",
         {{100, 110}, {200, 210}, {300, 310}, {400, 410}, {500, 510}, {600, 610}, {700, 710}, {800, 810}, {0, 98}},
         0,
         {{0, 110}, {200, 210}, {300, 310}, {400, 410}, {500, 510}, {600, 610}, {700, 710}, {800, 810}}},
        {"the closest pair in the middle",
         {{0, 10}, {100, 110}, {200, 210}, {300, 310}, {400, 410}, {500, 510}, {600, 610}, {700, 710}, {455, 480}},
         0,
         {{0, 10}, {100, 110}, {200, 210}, {300, 310}, {400, 410}, {455, 510}, {600, 610}, {700, 710}}},
    };
    for (const Case& c : cases) {
        RowBands bands;
        for (const auto& [first, end] : c.Added) bands.Add(first, end, c.Gap);
        EXPECT_EQ(Text(Of(bands)), Text(c.Want)) << c.What;
        EXPECT_EQ(bands.Count(), static_cast<int>(c.Want.size())) << c.What;
        int rows = 0;
        for (const auto& [first, end] : c.Want) rows += end - first;
        EXPECT_EQ(bands.Rows(), rows) << c.What;
    }
}

// Many runs at random, one set built from another as a buffer's stale rows
// are: every row added is held, at most kMost runs, in order and apart.
TEST(RowBands, ManyRunsNeverLoseARow) {
    uint32_t state = 7;
    const auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % n);
    };
    for (int round = 0; round < 200; ++round) {
        RowBands bands, other;
        std::vector<bool> added(520, false);  // a run may end past row 480
        const int runs = 1 + next(20);
        for (int k = 0; k < runs; ++k) {
            const int first = next(480), end = first + 1 + next(next(2) ? 3 : 40);
            (k % 2 ? bands : other).Add(first, end, next(3));
            for (int y = first; y < end; ++y) added[static_cast<size_t>(y)] = true;
        }
        bands.Add(other);
        ASSERT_LE(bands.Count(), RowBands::kMost);
        for (int i = 0; i + 1 < bands.Count(); ++i) ASSERT_LT(bands[i].End, bands[i + 1].First) << round;
        for (int y = 0; y < 520; ++y)
            if (added[static_cast<size_t>(y)]) {
                ASSERT_TRUE(bands.Holds(y)) << "round " << round << " row " << y;
            }
        // Joined only where needed: with few runs, no row is held that was not added.
        if (runs <= 2 && bands.Count() == runs) {
            int rows = 0;
            for (bool a : added) rows += a;
            EXPECT_EQ(bands.Rows(), rows) << round;
        }
        bands.Clear();
        EXPECT_TRUE(bands.Empty());
    }
}

}  // namespace
}  // namespace korvath::test
