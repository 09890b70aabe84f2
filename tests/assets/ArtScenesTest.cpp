// The feature screens' pictures against what the game expects of them: the
// cards carry their suit colour in the order of the card codes and keep their
// rounded corners clear, and the super-win devil's seven parts stay joined
// in one figure wherever the figure routine moves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "assets/Catalogue.h"
#include "tools/assetgen/ArtScenes.h"
#include "tools/assetgen/Kit.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Painter.h"
#include "core/Machine.h"
#include "reels/vReels.h"
#include "screen/CrazyFigure.h"
#include "screen/Numbers.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath {
namespace {

gen::Image Finished(ImageList list, int index) {
    cairo_surface_t* s = gen::PaintItem(list, index);
    gen::Image img = gen::Finish(s, PictureAt(list, index));
    cairo_surface_destroy(s);
    return img;
}

bool Reddish(uint32_t rgb) {
    const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    return r > 140 && g < 90 && b < 90;
}

TEST(SceneArt, CardsShowTheirSuitColourInCodeOrder) {
    // Codes: rank * 4 + suit, suits diamonds, clubs, spades, hearts.
    for (int code = 0; code < 52; ++code) {
        const gen::Image img = Finished(ImageList::Card, code);
        int red = 0;
        for (int y = 2; y < 36; ++y)
            for (int x = 2; x < 18; ++x) red += Reddish(img.Rgb[static_cast<size_t>(y) * img.Width + x]);
        const int suit = code % 4;
        if (suit == 0 || suit == 3)
            EXPECT_GT(red, 20) << "card " << code << " should have a red index";
        else
            EXPECT_EQ(red, 0) << "card " << code << " should have a black index";
    }
}

TEST(SceneArt, CardsAreDistinctWithClearRoundedCorners) {
    std::vector<gen::Image> cards;
    for (int i = 0; i < 54; ++i) {
        cards.push_back(Finished(ImageList::Card, i));
        const gen::Image& c = cards.back();
        const uint32_t key = PictureAt(ImageList::Card, i).Key;
        for (auto [x, y] : std::array<std::pair<int, int>, 4>{{{0, 0}, {90, 0}, {0, 133}, {90, 133}}})
            EXPECT_EQ(c.Rgb[static_cast<size_t>(y) * c.Width + x], key) << "card " << i << " corner " << x << "," << y;
        EXPECT_NE(c.Rgb[static_cast<size_t>(67) * c.Width + 45], key) << "card " << i << " has a hole in the middle";
    }
    for (int i = 0; i < 54; ++i)
        for (int j = i + 1; j < 54; ++j) EXPECT_NE(cards[i].Rgb, cards[j].Rgb) << "cards " << i << " and " << j;
}

TEST(SceneArt, TheDevilStaysInOnePieceAsItSways) {
    std::vector<gen::Image> parts;
    for (int i = 0; i < 7; ++i) parts.push_back(Finished(ImageList::Crazy, i));
    test::RecordingPlatform platform;
    Machine m;
    m.Form1 = &platform;
    constexpr int W = 640, H = 480;
    std::vector<uint8_t> mask(W * H);
    std::vector<int> stack;
    for (int n = 0; n < 360; ++n) {
        platform.Clear();
        DrawCrazyFigure(m, static_cast<uint16_t>(n));
        std::fill(mask.begin(), mask.end(), 0);
        int drawn = 0, first = -1, opaque = 0;
        for (const test::DrawCall& d : platform.draws) {
            if (d.list != ImageList::Crazy || d.index > 6) continue;
            ++drawn;
            const gen::Image& img = parts[d.index];
            const uint32_t key = PictureAt(ImageList::Crazy, d.index).Key;
            for (int y = 0; y < img.Height; ++y)
                for (int x = 0; x < img.Width; ++x) {
                    const int sx = d.x + x, sy = d.y + y;
                    if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
                    if (img.Rgb[static_cast<size_t>(y) * img.Width + x] == key) continue;
                    if (!mask[sy * W + sx]) ++opaque;
                    mask[sy * W + sx] = 1;
                    if (first < 0) first = sy * W + sx;
                }
        }
        ASSERT_EQ(drawn, 7) << "clock " << n;
        // Flood fill from one opaque pixel: every opaque pixel is reached.
        int reached = 0;
        stack.assign(1, first);
        mask[first] = 2;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++reached;
            const int x = p % W, y = p / W;
            const int next[4] = {x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, y > 0 ? p - W : -1, y < H - 1 ? p + W : -1};
            for (int q : next)
                if (q >= 0 && mask[q] == 1) {
                    mask[q] = 2;
                    stack.push_back(q);
                }
        }
        EXPECT_EQ(reached, opaque) << "the figure falls apart at clock " << n;
    }
}

TEST(SceneArt, TheServiceScreenContinuesTheReelFrameRoundIt) {
    // The service screen lies at (39, 105) over the reel frame at (37, 100):
    // the band of the frame it covers is the frame's own pixels, so the two
    // join without a seam.
    const gen::Image page = Finished(ImageList::More, 24), frame = Finished(ImageList::Reels, 10);
    auto at = [](const gen::Image& img, int x, int y) { return img.Rgb[static_cast<size_t>(y) * img.Width + x]; };
    for (int y = 0; y < page.Height; ++y)
        for (int x = 0; x < page.Width; ++x) {
            const int fx = x + 2, fy = y + 5;  // in the frame
            const bool band = fx < 7 || fx >= 563 || fy >= 265;
            if (band) {
                ASSERT_EQ(at(page, x, y), at(frame, fx, fy)) << "at (" << x << ", " << y << ")";
            }
        }
}

TEST(SceneArt, TheBonusCandlesJoinTheFloorBehindThem) {
    // The candles are copied whole at (267, 362) over the centre panel at
    // (244, 0), its background or a frame of the devil rising: their borders
    // are exactly its pixels.
    for (int panel = 0; panel <= 22; ++panel) {
        if (panel == 21) continue;  // the floating figure, not a panel
        const gen::Image room = Finished(ImageList::Diablo, panel);
        for (int i = 3; i <= 4; ++i) {
            const gen::Image candle = Finished(ImageList::Bonus, i);
            for (int y = 0; y < candle.Height; ++y)
                for (int x = 0; x < candle.Width; ++x) {
                    if (x > 0 && x < candle.Width - 1 && y > 0 && y < candle.Height - 1) continue;
                    ASSERT_EQ(candle.Rgb[static_cast<size_t>(y) * candle.Width + x],
                              room.Rgb[static_cast<size_t>(y + 362) * room.Width + x + 267 - 244])
                        << "candle " << i << " on panel " << panel << " at (" << x << ", " << y << ")";
                }
        }
    }
}

TEST(SceneArt, TheBonusObjectsKeepToTheirPlaces) {
    // Object i is drawn at (60 + 100 i + dx, 250 + dy); objects at rest and
    // the last won frames float 4 pixels up and down. Each keeps within 46
    // pixels of its place's middle (screen x 110 + 100 i) and no higher than
    // the barrels' tops, so neighbours and the side panels stay clear.
    struct Range {
        int first, last, dx, dy;
    };
    const Range objects[] = {{15, 27, -14, 0}, {28, 48, -30, -25}, {49, 69, 20, 30},
                             {70, 80, -32, -10}, {81, 91, -15, 20}, {93, 95, 8, 20}};
    const std::vector<int> floating = {17, 30, 51, 72, 83, 26, 39, 55, 76, 88};
    for (const Range& r : objects)
        for (int f = r.first; f <= r.last; ++f) {
            const uint32_t key = PictureAt(ImageList::Bonus, f).Key;
            const gen::Image img = Finished(ImageList::Bonus, f);
            const int up = std::count(floating.begin(), floating.end(), f) ? 4 : 0;
            for (int y = 0; y < img.Height; ++y)
                for (int x = 0; x < img.Width; ++x) {
                    if (img.Rgb[static_cast<size_t>(y) * img.Width + x] == key) continue;
                    const int sx = 60 + r.dx + x - 110, sy = 250 + r.dy + y - up;
                    ASSERT_LE(std::abs(sx), 46) << "frame " << f << " at (" << x << ", " << y << ")";
                    ASSERT_GE(sy, 256) << "frame " << f << " at (" << x << ", " << y << ")";
                }
        }
}

// The caption under the service screen's balance says what the balance is
// (TotalIn - TotalOut, the stakes less the wins): the ink of the caption's
// row is as wide as that text and not as the old "money in - money out".
TEST(SceneArt, TheServiceBalanceIsCaptionedAsStakesLessWins) {
    const gen::Image img = Finished(ImageList::More, kMoreServiceScreen);
    // The caption's colour, 0xc8aa78, in its row (centred on x 166, y 140).
    auto caption = [](uint32_t rgb) {
        const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
        return std::abs(r - 0xc8) < 40 && std::abs(g - 0xaa) < 40 && std::abs(b - 0x78) < 40;
    };
    int left = img.Width, right = -1;
    for (int y = 134; y < 147; ++y)
        for (int x = 40; x < 292; ++x)
            if (caption(img.Rgb[static_cast<size_t>(y) * img.Width + x])) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left) << "no caption under the balance";
    auto widthOf = [](const char* text) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 40);
        cairo_t* cr = cairo_create(s);
        const double w = gen::TextCentred(cr, text, gen::scenes::Font("Liberation Serif Italic", 12), 200, 20, gen::Hex(0xffffff));
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return w;
    };
    const double ink = right - left + 1;
    EXPECT_NEAR(ink, widthOf(gen::kServiceBalanceCaption), 4.0);
    EXPECT_GT(std::abs(ink - widthOf("money in - money out, whole units")), 10.0);
    EXPECT_STREQ(gen::kServiceBalanceCaption, "stakes - wins, whole units");
}

}  // namespace
}  // namespace korvath
