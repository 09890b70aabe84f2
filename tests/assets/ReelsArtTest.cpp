// The reels screen's pictures against the screen geometry: every win line
// drawing crosses exactly the cells that LineTable names, the reel frame
// leaves the five reel windows clear, and the two reel backgrounds join.
#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/Catalogue.h"
#include "tools/assetgen/Output.h"
#include "math/ReelsMath.h"

namespace korvath {
namespace {

gen::Image Finished(ImageList list, int index) {
    cairo_surface_t* s = gen::PaintItem(list, index);
    gen::Image img = gen::Finish(s, PictureAt(list, index));
    cairo_surface_destroy(s);
    return img;
}

// Screen rows of the three cells of a reel at rest.
struct Span {
    int top, bottom;  // [top, bottom)
};
constexpr Span kCellRows[3] = {{108, 178}, {180, 284}, {292, 362}};

TEST(ReelsArt, EachLineCrossesTheCellsItsTableRowNames) {
    for (int j = 0; j < 9; ++j) {
        const PictureInfo& info = PictureAt(ImageList::Line, j);
        const gen::Image img = Finished(ImageList::Line, j);
        ASSERT_EQ(img.Width, 570);
        for (int k = 0; k < 5; ++k) {
            const int x = 49 + 112 * k + 49 - 37;  // the cell's centre column in the picture
            int hits[3] = {0, 0, 0};
            for (int y = 0; y < img.Height; ++y) {
                if (img.Rgb[static_cast<size_t>(y) * img.Width + x] == info.Key) continue;
                for (int r = 0; r < 3; ++r)
                    if (y + 100 >= kCellRows[r].top && y + 100 < kCellRows[r].bottom) ++hits[r];
            }
            for (int r = 0; r < 3; ++r) {
                if (r == LineTable[j][k])
                    EXPECT_GT(hits[r], 2) << "line " << j + 1 << " misses reel " << k << " row " << r;
                else
                    EXPECT_EQ(hits[r], 0) << "line " << j + 1 << " crosses reel " << k << " row " << r;
            }
        }
    }
}

TEST(ReelsArt, LinesReachBothEdgesOfTheFrame) {
    for (int j = 0; j < 9; ++j) {
        const PictureInfo& info = PictureAt(ImageList::Line, j);
        const gen::Image img = Finished(ImageList::Line, j);
        for (int x : {0, img.Width - 1}) {
            bool any = false;
            for (int y = 0; y < img.Height; ++y) any |= img.Rgb[static_cast<size_t>(y) * img.Width + x] != info.Key;
            EXPECT_TRUE(any) << "line " << j + 1 << " stops short of column " << x;
        }
    }
}

TEST(ReelsArt, TheReelFrameLeavesTheReelWindowsClear) {
    const PictureInfo& info = PictureAt(ImageList::Reels, 10);
    const gen::Image img = Finished(ImageList::Reels, 10);
    ASSERT_EQ(img.Width, 570);
    ASSERT_EQ(img.Height, 270);
    // the frame is drawn at (37, 100); reel i covers screen x 49 + 112 i .. + 98, y 105 .. 365
    for (int i = 0; i < 5; ++i)
        for (int y = 105; y < 365; ++y)
            for (int x = 49 + 112 * i; x < 147 + 112 * i; ++x)
                ASSERT_EQ(img.Rgb[static_cast<size_t>(y - 100) * img.Width + (x - 37)], info.Key)
                    << "frame covers reel " << i << " at screen (" << x << ", " << y << ")";
    // and it does show around them
    EXPECT_NE(img.Rgb[2 * img.Width + 2], info.Key);
    EXPECT_NE(img.Rgb[static_cast<size_t>(135) * img.Width + 117], info.Key);  // between reels 0 and 1
}

TEST(ReelsArt, TheNarrowReelBackgroundIsTheMiddleOfTheWideOne) {
    // ClearReel lies at 49 + 112 i, SmallClearRel over it at 54 + 112 i: no
    // seam. The dither pattern moves with the picture, so a channel may differ
    // by one RGB565 step.
    const gen::Image wide = Finished(ImageList::Reels, 11), narrow = Finished(ImageList::Reels, 13);
    ASSERT_EQ(wide.Height, narrow.Height);
    for (int y = 0; y < narrow.Height; ++y)
        for (int x = 0; x < narrow.Width; ++x) {
            const uint32_t a = narrow.Rgb[static_cast<size_t>(y) * narrow.Width + x];
            const uint32_t b = wide.Rgb[static_cast<size_t>(y) * wide.Width + x + 5];
            for (int shift : {16, 8, 0}) {
                const int d = std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
                ASSERT_LE(d, shift == 8 ? 5 : 9) << "at (" << x << ", " << y << ")";
            }
        }
}

TEST(ReelsArt, TheBannerIsANamePlateOnItsLowerEdge) {
    // Drawn last at (20, 370) over every screen: only the strip from screen
    // y 450 down may cover anything, and the plate is there.
    const PictureInfo& info = PictureAt(ImageList::Reels, 50);
    const gen::Image img = Finished(ImageList::Reels, 50);
    ASSERT_EQ(img.Width, 221);
    ASSERT_EQ(img.Height, 100);
    int plate = 0;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            const bool opaque = img.Rgb[static_cast<size_t>(y) * img.Width + x] != info.Key;
            if (y < 80) {
                ASSERT_FALSE(opaque) << "banner covers screen (" << x + 20 << ", " << y + 370 << ")";
            }
            plate += opaque;
        }
    EXPECT_GT(plate, 1500);
}

TEST(ReelsArt, TheFireBottlesFlameStaysInsideThePicture) {
    // Drawn at the top of the screen: a flame reaching the top row is cut off.
    for (int i = 24; i <= 33; ++i) {
        const PictureInfo& info = PictureAt(ImageList::Reels, i);
        const gen::Image img = Finished(ImageList::Reels, i);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < img.Width; ++x)
                ASSERT_EQ(img.Rgb[static_cast<size_t>(y) * img.Width + x], info.Key)
                    << "frame " << i << " reaches row " << y << " at x " << x;
    }
}

}  // namespace
}  // namespace korvath
