// The window's record of the frame on the display: which rows of a new
// frame differ from it, as a few runs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ShownFrame.h"

namespace korvath::test {
namespace {

std::vector<uint16_t> Frame(uint16_t colour) {
    return std::vector<uint16_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight, colour);
}

void Put(std::vector<uint16_t>& f, int x, int y, uint16_t colour) {
    f[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] = colour;
}

using Runs = std::vector<std::pair<int, int>>;

Runs Of(const RowBands& bands) {
    Runs runs;
    for (const RowBands::Band& b : bands) runs.emplace_back(b.First, b.End);
    return runs;
}

TEST(ShownFrame, FirstFrameAndFrameAfterForgetAreChangedThroughout) {
    ShownFrame shown;
    const auto black = Frame(0);
    EXPECT_EQ(Of(shown.Take(black.data())), (Runs{{0, kScreenHeight}}));
    EXPECT_TRUE(shown.Take(black.data()).Empty());
    shown.Forget();
    EXPECT_EQ(Of(shown.Take(black.data())), (Runs{{0, kScreenHeight}}));
}

TEST(ShownFrame, ChangedRowsAreRunsFromEachFirstToEachLastDifference) {
    ShownFrame shown;
    auto f = Frame(0x1234);
    shown.Take(f.data());
    // One pixel at the far end of a row, another at the start of a later one.
    Put(f, kScreenWidth - 1, 17, 0x1235);
    Put(f, 0, 300, 0x0000);
    EXPECT_EQ(Of(shown.Take(f.data())), (Runs{{17, 18}, {300, 301}}));
    // The rows are now the frame shown: the same frame again changes nothing.
    EXPECT_TRUE(shown.Take(f.data()).Empty());
    // The first and the last row of the screen.
    Put(f, 5, 0, 1);
    EXPECT_EQ(Of(shown.Take(f.data())), (Runs{{0, 1}}));
    Put(f, 639, kScreenHeight - 1, 1);
    EXPECT_EQ(Of(shown.Take(f.data())), (Runs{{kScreenHeight - 1, kScreenHeight}}));
}

// Several separated changes of one frame, as an idle screen makes them.
TEST(ShownFrame, SeparatedChangesAreFoundAsRunsAndCloseOnesJoin) {
    struct Case {
        const char* What;
        Runs Changed;  // rows [first, end) given a new colour
        Runs Want;
    };
    const Case cases[] = {
        {"attract: a candle and the foot line", {{13, 30}, {451, 468}}, {{13, 30}, {451, 468}}},
        {"and a message between", {{13, 30}, {370, 406}, {451, 468}}, {{13, 30}, {370, 406}, {451, 468}}},
        {"touching runs are one", {{100, 110}, {110, 120}}, {{100, 120}}},
        {"a gap of four rows joins", {{100, 110}, {114, 120}}, {{100, 120}}},
        {"a gap of five does not", {{100, 110}, {115, 120}}, {{100, 110}, {115, 120}}},
        {"the first and the last row",
         {{0, 1}, {kScreenHeight - 1, kScreenHeight}},
         {{0, 1}, {kScreenHeight - 1, kScreenHeight}}},
        {"eight apart", {{0, 2}, {60, 62}, {120, 122}, {180, 182}, {240, 242}, {300, 302}, {360, 362}, {420, 422}},
         {{0, 2}, {60, 62}, {120, 122}, {180, 182}, {240, 242}, {300, 302}, {360, 362}, {420, 422}}},
        {"nine: the closest two join",
         {{0, 2}, {60, 62}, {120, 122}, {180, 182}, {240, 242}, {300, 302}, {360, 362}, {420, 422}, {440, 450}},
         {{0, 2}, {60, 62}, {120, 122}, {180, 182}, {240, 242}, {300, 302}, {360, 362}, {420, 450}}},
    };
    for (const Case& c : cases) {
        ShownFrame shown;
        auto f = Frame(0x4321);
        shown.Take(f.data());
        for (const auto& [first, end] : c.Changed)
            for (int y = first; y < end; ++y) Put(f, (y * 37) % kScreenWidth, y, static_cast<uint16_t>(y + 1));
        EXPECT_EQ(Of(shown.Take(f.data())), c.Want) << c.What;
        // The frame is the one shown now, everywhere.
        EXPECT_EQ(std::vector<uint16_t>(shown.Pixels(), shown.Pixels() + f.size()), f) << c.What;
        EXPECT_TRUE(shown.Take(f.data()).Empty()) << c.What;
    }
}

TEST(ShownFrame, ChangeBackToAnEarlierFrameCounts) {
    // The frame is compared with the one shown last, not with the first.
    ShownFrame shown;
    auto a = Frame(7);
    auto b = a;
    Put(b, 100, 200, 8);
    shown.Take(a.data());
    EXPECT_FALSE(shown.Take(b.data()).Empty());
    EXPECT_EQ(Of(shown.Take(a.data())), (Runs{{200, 201}}));
}

}  // namespace
}  // namespace korvath::test
