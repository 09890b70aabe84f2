// The window's record of the frame on the display: which rows of a new
// frame differ from it.
#include <gtest/gtest.h>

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

TEST(ShownFrame, FirstFrameAndFrameAfterForgetAreChangedThroughout) {
    ShownFrame shown;
    const auto black = Frame(0);
    ShownFrame::Rows rows = shown.Take(black.data());
    EXPECT_EQ(rows.First, 0);
    EXPECT_EQ(rows.End, kScreenHeight);
    EXPECT_TRUE(shown.Take(black.data()).Empty());
    shown.Forget();
    rows = shown.Take(black.data());
    EXPECT_EQ(rows.First, 0);
    EXPECT_EQ(rows.End, kScreenHeight);
}

TEST(ShownFrame, ChangedRowsAreTheBandFromTheFirstToTheLastDifference) {
    ShownFrame shown;
    auto f = Frame(0x1234);
    shown.Take(f.data());
    // One pixel at the far end of a row, another at the start of a later one.
    Put(f, kScreenWidth - 1, 17, 0x1235);
    Put(f, 0, 300, 0x0000);
    ShownFrame::Rows rows = shown.Take(f.data());
    EXPECT_EQ(rows.First, 17);
    EXPECT_EQ(rows.End, 301);
    // The band is now the frame shown: the same frame again changes nothing.
    EXPECT_TRUE(shown.Take(f.data()).Empty());
    // The first and the last row of the screen.
    Put(f, 5, 0, 1);
    rows = shown.Take(f.data());
    EXPECT_EQ(rows.First, 0);
    EXPECT_EQ(rows.End, 1);
    Put(f, 639, kScreenHeight - 1, 1);
    rows = shown.Take(f.data());
    EXPECT_EQ(rows.First, kScreenHeight - 1);
    EXPECT_EQ(rows.End, kScreenHeight);
}

TEST(ShownFrame, ChangeBackToAnEarlierFrameCounts) {
    // The frame is compared with the one shown last, not with the first.
    ShownFrame shown;
    auto a = Frame(7);
    auto b = a;
    Put(b, 100, 200, 8);
    shown.Take(a.data());
    EXPECT_FALSE(shown.Take(b.data()).Empty());
    const ShownFrame::Rows rows = shown.Take(a.data());
    EXPECT_EQ(rows.First, 200);
    EXPECT_EQ(rows.End, 201);
}

}  // namespace
}  // namespace korvath::test
