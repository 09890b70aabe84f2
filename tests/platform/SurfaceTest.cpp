// Picture drawing on the RGB565 surface: clipping, colour key, stretch,
// bad items, overlay text.
#include <gtest/gtest.h>

#include <climits>

#include "Fixtures.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Surface.h"

namespace korvath::test {
namespace {

// Draws tiny hand-made pictures and glyphs into a memory surface and checks the resulting RGB565
// pixels. TinyAssets supplies the pictures and fonts, and the fixture pairs the surface with a
// plain array that ReferenceDraw fills pixel by pixel, so clipped drawing can be compared over the
// whole screen. Simpler cases look at single pixels and count how many left the background colour.
// The last tests go through the platform classes, one with a surface and one that cannot draw.
constexpr uint32_t kKey = 0x0000FF;
// Changed counts pixels that differ from this value, so a picture pixel of the same RGB565 colour
// would go uncounted; the small pictures below have none.
constexpr uint16_t kBackground = 0x1234;

// The values are indexes into the Items list and must follow the order of the push_back calls in
// TinyAssets.
enum Item { kOpaque = 0, kSprite = 1, kQuad = 2, kWide = 3 };

std::shared_ptr<const Assets> TinyAssets() {
    auto a = std::make_shared<Assets>();
    auto& items = a->Lists[static_cast<int>(ImageList::Items)];
    const std::vector<uint32_t> opaque = {0x100000, 0x200000, 0x300000, 0x400000, 0x500000, 0x600000};
    items.push_back(MakePicture(3, 2, opaque.data(), false, 0));
    // A ring: the key colour in the middle and in one corner.
    const std::vector<uint32_t> sprite = {kKey,     0x00FF00, 0x00FF00, 0x00FF00,  //
                                          0x00FF00, kKey,     kKey,     0xFF0000,  //
                                          0x00FF00, 0xFF0000, 0xFF0000, 0xFF0000};
    items.push_back(MakePicture(4, 3, sprite.data(), true, kKey));
    const std::vector<uint32_t> quad = {0xFF0000, 0x00FF00, 0x0000F8, 0xFFFFFF};
    items.push_back(MakePicture(2, 2, quad.data(), false, 0));
    std::vector<uint32_t> wide(700 * 2);
    // Every third pixel is transparent. The mask clears the low bits that RGB565 drops, and since
    // it leaves blue at most 0xF8, no computed colour can equal the key 0x0000FF by accident.
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = (i % 3 == 0) ? kKey : static_cast<uint32_t>(i * 2654435761u) & 0xF8FCF8;
    items.push_back(MakePicture(700, 2, wide.data(), true, kKey));
    a->Lists[static_cast<int>(ImageList::Bonus)].resize(93);  // item 92 stays without a picture
    a->Font = TinyFont();
    // The print font: the same glyph shapes twice as wide apart, so a test
    // can tell which font drew.
    a->PrintFont = TinyFont();
    for (int i = 0; i < 95; ++i) a->PrintFont.Advance[i] = 8;
    return a;
}

// Straightforward per-pixel reference of Draw.
void ReferenceDraw(uint16_t* px, const Picture& p, int x, int y) {
    for (int py = 0; py < p.Height; ++py)
        for (int pxl = 0; pxl < p.Width; ++pxl) {
            // The sum is made in 64 bits because the clipping cases place pictures at INT_MAX,
            // where adding a column number would overflow an int.
            long long sx = static_cast<long long>(x) + pxl, sy = static_cast<long long>(y) + py;
            if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) continue;
            size_t i = static_cast<size_t>(py) * p.Width + pxl;
            if (p.Opaque[i]) px[sy * kScreenWidth + sx] = p.Pixels[i];
        }
}

class SurfaceTest : public ::testing::Test {
protected:
    // Tests with many cases also call this by hand before each case, so it has to rebuild both
    // sides: a new surface and a refilled reference array.
    void SetUp() override {
        assets = TinyAssets();
        surface = std::make_unique<Surface>(assets);
        surface->Clear(kBackground);
        expected.assign(kScreenWidth * kScreenHeight, kBackground);
    }
    const Picture& Pic(Item i) const { return assets->Lists[static_cast<int>(ImageList::Items)][i]; }
    uint16_t At(int x, int y) const { return surface->Pixels()[y * kScreenWidth + x]; }
    int Changed() const {
        int n = 0;
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) n += surface->Pixels()[i] != kBackground;
        return n;
    }
    void ExpectMatchesReference() const {
        // ASSERT leaves only this helper at the first wrong pixel, so a bad picture gives one
        // message instead of one per pixel, and the caller goes on to its next case.
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
            ASSERT_EQ(surface->Pixels()[i], expected[static_cast<size_t>(i)])
                << "pixel (" << i % kScreenWidth << ", " << i / kScreenWidth << ")";
    }

    std::shared_ptr<const Assets> assets;
    std::unique_ptr<Surface> surface;
    std::vector<uint16_t> expected;
};

TEST_F(SurfaceTest, DrawPlacesTopLeftCornerAndSkipsKeyColour) {
    surface->Draw(ImageList::Items, kSprite, 10, 20);
    EXPECT_EQ(At(10, 20), kBackground);          // key corner
    EXPECT_EQ(At(11, 20), Rgb565(0x00FF00));
    EXPECT_EQ(At(11, 21), kBackground);          // key middle
    EXPECT_EQ(At(13, 21), Rgb565(0xFF0000));
    EXPECT_EQ(At(10, 22), Rgb565(0x00FF00));
    EXPECT_EQ(At(14, 20), kBackground);          // right of the picture
    // The 4x3 sprite has 12 pixels, of which three are the key colour: one corner and two in the
    // middle.
    EXPECT_EQ(Changed(), 9);
}

TEST_F(SurfaceTest, DrawClipsOnEveryEdge) {
    struct Case {
        Item item;
        int x, y;
    };
    // The spots go from partly visible to just outside to the integer limits. At (-2, -1) only the
    // last pixel of the 3x2 picture shows, and at (-3, 0) none does.
    const Case cases[] = {
        {kOpaque, 0, 0},     {kOpaque, -1, 0},    {kOpaque, -2, -1},    {kOpaque, 638, 0},   {kOpaque, 639, 479},
        {kOpaque, 100, 479}, {kOpaque, 100, -1},  {kSprite, -1, -1},    {kSprite, 637, 478}, {kSprite, 639, 200},
        {kSprite, -3, 5},    {kSprite, 300, 477}, {kWide, -30, 100},    {kWide, -60, 479},   {kWide, 0, -1},
        {kOpaque, -3, 0},    {kOpaque, 640, 0},   {kOpaque, 0, 480},    {kOpaque, 0, -2},    {kSprite, INT_MIN, 0},
        {kSprite, INT_MAX, 0}, {kSprite, 0, INT_MIN}, {kWide, INT_MIN + 5, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "item " << c.item << " at " << c.x << ", " << c.y);
        SetUp();
        surface->Draw(ImageList::Items, c.item, c.x, c.y);
        ReferenceDraw(expected.data(), Pic(c.item), c.x, c.y);
        ExpectMatchesReference();
    }
}

TEST_F(SurfaceTest, BadItemsDrawNothingAndHaveNoWidth) {
    struct Case {
        ImageList list;
        int index;
    };
    // Covers an index below, just past and far past the four items, an entry in range without a
    // picture, a list TinyAssets never fills, and list numbers beyond the last one.
    const Case cases[] = {{ImageList::Items, -1},      {ImageList::Items, 4},    {ImageList::Items, INT_MAX},
                          {ImageList::Bonus, 92},      {ImageList::Reels, 0},    {static_cast<ImageList>(kImageListCount), 0},
                          {static_cast<ImageList>(255), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "list " << static_cast<int>(c.list) << " item " << c.index);
        surface->Draw(c.list, c.index, 0, 0);
        surface->Stretch(c.list, c.index, 0, 0, 100, 100);
        EXPECT_EQ(surface->Width(c.list, c.index), 0);
    }
    // Nothing clears the surface between the cases, so one count at the end covers the Draw and
    // Stretch calls of the whole loop.
    EXPECT_EQ(Changed(), 0);
    EXPECT_EQ(surface->Width(ImageList::Items, kOpaque), 3);
    EXPECT_EQ(surface->Width(ImageList::Items, kWide), 700);
}

TEST_F(SurfaceTest, StretchScalesUpByNearestNeighbour) {
    // The last two numbers are the right and bottom edges, not a size: 10 to 14 gives 4x4 pixels,
    // so each source pixel fills a 2x2 block.
    surface->Stretch(ImageList::Items, kQuad, 10, 10, 14, 14);
    const uint32_t quad[2][2] = {{0xFF0000, 0x00FF00}, {0x0000F8, 0xFFFFFF}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(10 + x, 10 + y), Rgb565(quad[y / 2][x / 2])) << x << "," << y;
    EXPECT_EQ(Changed(), 16);
}

TEST_F(SurfaceTest, StretchShrinksAndKeepsTransparency) {
    // 4x3 ring into 2x3: columns 0 and 2 become columns 1 and 3 of the source.
    surface->Stretch(ImageList::Items, kSprite, 0, 0, 2, 3);
    // The expected colours fit sampling at pixel centres: (0 + 0.5) * 4 / 2 = 1 and (1 + 0.5) * 4
    // / 2 = 3. Sampling at the left edge would read source column 0 here and hit the key corner.
    EXPECT_EQ(At(0, 0), Rgb565(0x00FF00));
    EXPECT_EQ(At(1, 0), Rgb565(0x00FF00));
    EXPECT_EQ(At(0, 1), kBackground);  // source (1, 1) is the key colour
    EXPECT_EQ(At(1, 1), Rgb565(0xFF0000));
    EXPECT_EQ(At(0, 2), Rgb565(0xFF0000));
    EXPECT_EQ(Changed(), 5);
}

TEST_F(SurfaceTest, StretchToTheSameSizeEqualsDrawAndClips) {
    // At x = -60 the 700-pixel picture ends exactly at 640, so it is cut on the left only, while
    // the two small pictures lie wholly off the screen.
    const int spots[][2] = {{5, 5}, {-2, -1}, {637, 478}, {-60, 300}};
    for (const auto& s : spots) {
        SCOPED_TRACE(::testing::Message() << "at " << s[0] << ", " << s[1]);
        for (Item item : {kSprite, kWide, kOpaque}) {
            SetUp();
            // Taken after SetUp, which replaces the assets; a reference from before it could point
            // into a freed picture.
            const Picture& p = Pic(item);
            surface->Stretch(ImageList::Items, item, s[0], s[1], s[0] + p.Width, s[1] + p.Height);
            ReferenceDraw(expected.data(), p, s[0], s[1]);
            ExpectMatchesReference();
        }
    }
}

TEST_F(SurfaceTest, EmptyOrInvertedStretchRectangleDrawsNothing) {
    // Left, top, right, bottom: empty, inverted and off-screen rectangles. For the fifth, INT_MIN
    // - INT_MAX wraps to 1 in 32 bits and would pass for a width of one pixel.
    const int rects[][4] = {{10, 10, 10, 20}, {10, 10, 20, 10}, {20, 10, 10, 20}, {10, 20, 20, 10},
                            {INT_MAX, 0, INT_MIN, 5}, {700, 0, 800, 10}, {0, -50, 10, -1}};
    for (const auto& r : rects) surface->Stretch(ImageList::Items, kQuad, r[0], r[1], r[2], r[3]);
    EXPECT_EQ(Changed(), 0);
    // A huge rectangle covering the screen fills it with the top-left colour.
    surface->Stretch(ImageList::Items, kQuad, INT_MIN, INT_MIN, 1000, 1000);
    // The rectangle starts near minus two billion and ends at 1000, so the whole screen lies deep
    // in its right and lower half, and both corners show the quad's last pixel, 0xFFFFFF.
    EXPECT_EQ(At(0, 0), Rgb565(0xFFFFFF));
    EXPECT_EQ(At(639, 479), Rgb565(0xFFFFFF));
}

TEST_F(SurfaceTest, TextIsWhiteWithinTheGlyphCells) {
    surface->Clear(0);
    surface->Text(100, 50, "# #");
    int white = 0, other = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            uint16_t c = At(x, y);
            if (!c) continue;
            // A block is 3 pixels wide and 4 high and the advance is 4, so after the space the
            // second one starts at 100 + 2 * 4 = 108.
            bool inCell = y >= 50 && y < 54 && ((x >= 100 && x < 103) || (x >= 108 && x < 111));
            EXPECT_TRUE(inCell) << x << "," << y;
            (c == 0xFFFF ? white : other)++;
        }
    EXPECT_EQ(white, 24);
    EXPECT_EQ(other, 0);
}

TEST_F(SurfaceTest, TextBlendsPartialCoverageAndScales) {
    surface->Clear(0);
    surface->Text(10, 10, "-");
    const uint16_t half = At(10, 12);
    EXPECT_NE(half, 0);
    EXPECT_NE(half, 0xFFFF);
    // Red is the top five bits, 0 to 31, so half coverage over black lies near 15.5; the tolerance
    // leaves the rounding open.
    EXPECT_NEAR(half >> 11, 16, 1);  // about half of the red range
    EXPECT_EQ(At(10, 11), 0);

    surface->Clear(0);
    surface->Text(0, 0, "#", 2);
    // At scale 2 the 3x4 block covers 6x8 pixels: (5, 7) is its last pixel, column 6 and row 8 the
    // first ones outside.
    EXPECT_EQ(At(5, 7), 0xFFFF);
    EXPECT_EQ(At(6, 0), 0);
    EXPECT_EQ(At(0, 8), 0);
    EXPECT_EQ(surface->TextWidth("# #"), 12);
}

TEST_F(SurfaceTest, TextAtTheEdgesIsClipped) {
    surface->Clear(0);
    surface->Text(-2, -2, "#");
    surface->Text(638, 478, "###");
    // At these starts the far edge of a glyph lies outside the range of int: INT_MAX - 1 plus a
    // width of 3 would overflow.
    surface->Text(INT_MIN, INT_MAX, "#");
    surface->Text(INT_MAX - 1, 0, "#");
    // The block at (-2, -2) reaches x = 0 and y = 1, so row 2 is the first one it leaves alone.
    EXPECT_EQ(At(0, 0), 0xFFFF);
    EXPECT_EQ(At(0, 2), 0);
    EXPECT_EQ(At(639, 479), 0xFFFF);
    // At scale 2 a glyph pixel cut by the edge still shows its visible half.
    surface->Clear(0);
    surface->Text(-3, -3, "#", 2);
    // The block is 6x8 here and covers x from -3 to 2 and y from -3 to 4.
    EXPECT_EQ(At(0, 0), 0xFFFF);
    EXPECT_EQ(At(2, 4), 0xFFFF);
    EXPECT_EQ(At(3, 0), 0);
    EXPECT_EQ(At(0, 5), 0);
}

TEST_F(SurfaceTest, PrintUsesItsOwnFontAndColour) {
    surface->Clear(0);
    // The three channels differ, so a mixed-up channel order would fail the comparison below.
    surface->Print(100, 50, "##", Rgb565(0x40FF80));
    int coloured = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint16_t c = At(x, y);
            if (!c) continue;
            // The print font's advance of 8 places the second block at 108.
            EXPECT_TRUE(y >= 50 && y < 54 && ((x >= 100 && x < 103) || (x >= 108 && x < 111))) << x << "," << y;
            EXPECT_EQ(c, Rgb565(0x40FF80));
            ++coloured;
        }
    EXPECT_EQ(coloured, 24);
    EXPECT_EQ(surface->PrintWidth("###"), 24);
    EXPECT_EQ(surface->TextWidth("###"), 12);  // the overlay keeps its own metrics
    // Half coverage blends the colour over what is there; the edges clip.
    surface->Clear(0);
    surface->Print(10, 10, "-", 0xFFFF);
    EXPECT_NEAR(At(10, 12) >> 11, 16, 1);
    surface->Print(-2, -2, "#", 0xFFFF);
    surface->Print(638, 478, "###", 0xFFFF);
    surface->Print(INT_MIN, INT_MAX, "#", 0xFFFF);
    EXPECT_EQ(At(0, 0), 0xFFFF);
    EXPECT_EQ(At(639, 479), 0xFFFF);
}

TEST(HeadlessPlatformTest, DrawsOnItsSurface) {
    HeadlessPlatform p(TinyAssets());
    p.surface().Clear(0);
    EXPECT_TRUE(p.CanDraw());
    // The four calls draw at separate places, so each pixel checked below can come from one call
    // only.
    p.Draw(ImageList::Items, kOpaque, 1, 1);
    p.Stretch(ImageList::Items, kQuad, 10, 0, 12, 2);
    p.Text(20, 0, "#");
    // The platform takes this colour as 0xRRGGBB and the surface ends up with its RGB565 form,
    // whereas Surface::Print is handed the RGB565 value directly.
    p.Print(30, 0, "#", 0xFF0000);
    EXPECT_EQ(p.surface().Pixels()[30], Rgb565(0xFF0000));
    EXPECT_EQ(p.PrintWidth("# #"), 24);
    EXPECT_EQ(p.surface().Pixels()[kScreenWidth + 1], Rgb565(0x100000));
    EXPECT_EQ(p.surface().Pixels()[10], Rgb565(0xFF0000));
    EXPECT_EQ(p.surface().Pixels()[20], 0xFFFF);
    EXPECT_EQ(p.Width(ImageList::Items, kSprite), 4);
}

TEST(NullPlatformTest, WidthComesFromTheCatalogue) {
    // No assets are passed in, yet known items have a width; blank entries, a negative index and a
    // list number past the end give 0.
    NullPlatform p;
    EXPECT_FALSE(p.CanDraw());
    EXPECT_EQ(p.Width(ImageList::Reels, 0), 640);
    EXPECT_EQ(p.Width(ImageList::Line, 3), 570);
    EXPECT_EQ(p.Width(ImageList::LineNum, 9), 36);
    EXPECT_EQ(p.Width(ImageList::Bonus, 92), 0);
    EXPECT_EQ(p.Width(ImageList::Bonus, 98), 0);
    EXPECT_EQ(p.Width(ImageList::Items, -1), 0);
    EXPECT_EQ(p.Width(ImageList::Audit, 1), 620);
    EXPECT_EQ(p.Width(static_cast<ImageList>(kImageListCount), 0), 0);
}

}  // namespace
}  // namespace korvath::test
