// The frame as a window of any size shows it: where it lies, how it is
// widened and sampled, and that scaling only the changed rows gives the same
// picture as scaling the whole frame again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ScaledPicture.h"

namespace korvath::test {
namespace {

using Frame = std::vector<uint16_t>;

Frame Filled(uint16_t colour) { return Frame(static_cast<size_t>(kScreenWidth) * kScreenHeight, colour); }

uint32_t At(const ScaledPicture& p, int x, int y) { return p.Row(y)[x]; }

TEST(ScaledPicture, TheFrameFitsFourToThreeInTheMiddleAsTheRendererPlacesIt) {
    struct Case {
        int W, H, X, Y, FrameW, FrameH;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 640, 480},       {1280, 720, 160, 0, 960, 720},   {1920, 1080, 240, 0, 1440, 1080},
        {800, 480, 80, 0, 640, 480},      {640, 720, 0, 120, 640, 480},    {1280, 1024, 0, 32, 1280, 960},
        {1366, 768, 171, 0, 1024, 768},
    };
    for (const Case& c : cases) {
        ScaledPicture p;
        p.Resize(c.W, c.H, true);
        const ScaledPicture::Box f = p.Frame();
        EXPECT_EQ(f.X, c.X) << c.W << "x" << c.H;
        EXPECT_EQ(f.Y, c.Y) << c.W << "x" << c.H;
        EXPECT_EQ(f.W, c.FrameW) << c.W << "x" << c.H;
        EXPECT_EQ(f.H, c.FrameH) << c.W << "x" << c.H;
    }
}

TEST(ScaledPicture, AtItsOwnSizeEachPixelIsWidenedAsTheGlRendererWidensRgb565) {
    ScaledPicture p;
    p.Resize(kScreenWidth, kScreenHeight, true);
    Frame f = Filled(0);
    // Every value of each channel, once in a row of its own.
    for (int v = 0; v < 64; ++v) {
        f[static_cast<size_t>(v)] = static_cast<uint16_t>((v & 31) << 11);
        f[static_cast<size_t>(kScreenWidth + v)] = static_cast<uint16_t>(v << 5);
        f[static_cast<size_t>(2 * kScreenWidth + v)] = static_cast<uint16_t>(v & 31);
    }
    const RowBands rows = p.Update(f.data(), 0, kScreenHeight);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows[0].First, 0);
    EXPECT_EQ(rows[0].End, kScreenHeight);
    // Ends and a few inner values; 63 of green shows as 254 (read back from
    // Mesa's software rasterizer), 31 of red and blue as 255.
    EXPECT_EQ(At(p, 0, 0), 0u);
    EXPECT_EQ(At(p, 31, 0), 0xFF0000u);
    EXPECT_EQ(At(p, 3, 0), 24u << 16);
    EXPECT_EQ(At(p, 63, 1), 254u << 8);
    EXPECT_EQ(At(p, 32, 1), 129u << 8);
    EXPECT_EQ(At(p, 24, 1), 97u << 8);
    EXPECT_EQ(At(p, 31, 2), 255u);
    EXPECT_EQ(At(p, 5, 2), 41u);
    // Widening keeps the order of the values.
    for (int v = 1; v < 64; ++v) EXPECT_GT(At(p, v, 1), At(p, v - 1, 1)) << v;
}

TEST(ScaledPicture, ASharpScaleRepeatsEachPixelAndTheBarsStayBlack) {
    ScaledPicture p;
    p.Resize(1600, 960, false);  // twice, 160 black columns either side
    Frame f = Filled(0xFFFF);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            f[static_cast<size_t>(y) * kScreenWidth + x] = static_cast<uint16_t>((x * 7 + y * 13) & 0xFFFF);
    p.Update(f.data(), 0, kScreenHeight);
    ScaledPicture one;
    one.Resize(kScreenWidth, kScreenHeight, false);
    one.Update(f.data(), 0, kScreenHeight);
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 160; ++x) ASSERT_EQ(At(p, x, y), 0u) << x << "," << y;
        for (int x = 1440; x < 1600; ++x) ASSERT_EQ(At(p, x, y), 0u) << x << "," << y;
        for (int x = 160; x < 1440; ++x) ASSERT_EQ(At(p, x, y), At(one, (x - 160) / 2, y / 2)) << x << "," << y;
    }
}

TEST(ScaledPicture, ASmoothScaleBlendsAcrossAnEdge) {
    ScaledPicture p;
    p.Resize(1280, 720, true);
    Frame f = Filled(0);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = kScreenWidth / 2; x < kScreenWidth; ++x) f[static_cast<size_t>(y) * kScreenWidth + x] = 0xFFFF;
    p.Update(f.data(), 0, kScreenHeight);
    // Frame pixels 480 and 479 of the 960 across sit over the edge between
    // source pixels 319 and 320: between black and white, rising.
    const uint32_t left = At(p, 160 + 479, 300) & 0xFF, right = At(p, 160 + 480, 300) & 0xFF;
    EXPECT_GT(left, 0u);
    EXPECT_LT(right, 255u);
    EXPECT_LT(left, right);
    EXPECT_EQ(At(p, 160 + 470, 300), 0u);
    EXPECT_EQ(At(p, 160 + 490, 300) & 0xFF, 255u);
}

// Changed runs of rows, scaled alone, leave the picture as scaling every
// frame whole would, and report every picture row that changed (and none
// that did not reach them): one run a round, or several apart, some close
// enough that their picture rows meet.
TEST(ScaledPicture, ScalingTheChangedRowsGivesThePictureOfTheWholeFrame) {
    struct Size {
        int W, H;
        bool Smooth;
    };
    for (const Size size : {Size{1280, 720, true}, Size{1920, 1080, true}, Size{800, 600, true},
                            Size{1280, 960, false}, Size{1000, 480, true}, Size{640, 480, true}}) {
        ScaledPicture part;
        part.Resize(size.W, size.H, size.Smooth);
        Frame f = Filled(0x1234);
        part.Update(f.data(), 0, kScreenHeight);
        uint32_t state = 99;
        const auto next = [&](uint32_t n) {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 8) % n);
        };
        for (int round = 0; round < 48; ++round) {
            // Runs of rows, the first and last rows now and then; from the
            // second half on, up to ten runs, some a row or two apart.
            RowBands changed;
            const int runs = round < 24 ? 1 : 1 + next(10);
            int at = next(kScreenHeight);
            for (int k = 0; k < runs; ++k) {
                int first = at, end = first + 1 + next(30);
                if (round % 10 == 3 && k == 0) first = 0;
                if (round % 10 == 7 && k == runs - 1) end = kScreenHeight;
                end = std::min(end, kScreenHeight);
                for (int y = first; y < end; ++y)
                    for (int x = next(kScreenWidth); x < kScreenWidth; x += 1 + next(50))
                        f[static_cast<size_t>(y) * kScreenWidth + x] = static_cast<uint16_t>(next(65536));
                changed.Add(first, end);
                at = (end + 1 + (next(2) ? next(3) : next(120))) % kScreenHeight;
            }
            const std::vector<uint32_t> before(part.Pixels(), part.Pixels() + size.W * size.H);
            const RowBands rows = part.Update(f.data(), changed);
            ASSERT_LE(rows.Count(), changed.Count());
            for (int i = 0; i + 1 < rows.Count(); ++i) ASSERT_LT(rows[i].End, rows[i + 1].First);
            ScaledPicture whole;
            whole.Resize(size.W, size.H, size.Smooth);
            whole.Update(f.data(), 0, kScreenHeight);
            for (int y = 0; y < size.H; ++y) {
                bool rowChanged = false;
                for (int x = 0; x < size.W; ++x) {
                    ASSERT_EQ(At(part, x, y), At(whole, x, y)) << size.W << "x" << size.H << " round " << round
                                                               << " at " << x << "," << y;
                    rowChanged = rowChanged || At(part, x, y) != before[static_cast<size_t>(y) * size.W + x];
                }
                // A row that changed is reported.
                if (rowChanged) {
                    ASSERT_TRUE(rows.Holds(y)) << size.W << "x" << size.H << " round " << round << " row " << y;
                }
            }
            // A reported row is one that mixes a changed frame row.
            const ScaledPicture::Box box = part.Frame();
            for (const RowBands::Band& b : rows)
                for (int y = b.First; y < b.End; ++y) {
                    ASSERT_GE(y, box.Y);
                    ASSERT_LT(y, box.Y + box.H);
                    const double at = (y - box.Y + 0.5) * kScreenHeight / box.H;
                    bool near = false;
                    for (int s = static_cast<int>(at) - 1; s <= static_cast<int>(at) + 1; ++s)
                        near = near || changed.Holds(s);
                    ASSERT_TRUE(near) << size.W << "x" << size.H << " round " << round << " row " << y;
                }
        }
    }
}

// An idle screen's frame: two small runs far apart give two small runs of
// picture rows, not the rows between them.
TEST(ScaledPicture, RunsFarApartAreScaledApart) {
    ScaledPicture p;
    p.Resize(1280, 720, true);
    Frame f = Filled(0x1234);
    p.Update(f.data(), 0, kScreenHeight);
    RowBands changed;
    changed.Add(13, 30);
    changed.Add(451, 468);
    for (const RowBands::Band& b : changed)
        for (int y = b.First; y < b.End; ++y) f[static_cast<size_t>(y) * kScreenWidth + 320] = 0xFFFF;
    const RowBands rows = p.Update(f.data(), changed);
    ASSERT_EQ(rows.Count(), 2);
    // One and a half picture rows a frame row, a row more for the taps either side.
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(rows[i].First, changed[i].First * 3 / 2 - 2) << i;
        EXPECT_LE(rows[i].End, changed[i].End * 3 / 2 + 2) << i;
    }
    EXPECT_LE(rows.Rows(), 17 * 3 + 8);
}

TEST(ScaledPicture, ANewSizeScalesTheWholeFrameAgain) {
    ScaledPicture p;
    p.Resize(1280, 720, true);
    const Frame white = Filled(0xFFFF);
    p.Update(white.data(), 0, kScreenHeight);
    p.Resize(1920, 1080, true);
    // Only a row reported changed, yet every row is scaled after a resize.
    const RowBands rows = p.Update(white.data(), 10, 11);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows[0].First, 0);
    EXPECT_EQ(rows[0].End, 1080);
    EXPECT_EQ(At(p, 960, 0), 0xFFFEFFu);
    EXPECT_EQ(At(p, 960, 1079), 0xFFFEFFu);
    EXPECT_EQ(At(p, 0, 500), 0u);
    // Nothing changed: nothing reported.
    EXPECT_TRUE(p.Update(white.data(), 5, 5).Empty());
}

}  // namespace
}  // namespace korvath::test
