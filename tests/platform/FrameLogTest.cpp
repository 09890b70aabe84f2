// The kept drawing of a frame: drawn again only where it differs from the
// frame before, it leaves the same pixels as drawing every operation as it
// comes, and the rows it says it left alone are those of the frame before.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Fixtures.h"
#include "platform/FrameLog.h"
#include "platform/ShownFrame.h"

namespace korvath::test {
namespace {

constexpr uint32_t kKey = 0x0000FF;

enum Item { kBack = 0, kBackTwo = 1, kSprite = 2, kBlock = 3, kTall = 4, kHole = 5 };

std::shared_ptr<const Assets> FrameAssets() {
    auto a = std::make_shared<Assets>();
    auto& items = a->Lists[static_cast<int>(ImageList::Reels)];
    auto picture = [&](int w, int h, bool transparent, uint32_t seed) {
        std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < rgb.size(); ++i) {
            const uint32_t v = static_cast<uint32_t>((i + seed) * 2654435761u);
            rgb[i] = transparent && v % 5 == 0 ? kKey : (v >> 8) & 0xF8FCF8;
        }
        items.push_back(MakePicture(w, h, rgb.data(), transparent, kKey));
    };
    picture(kScreenWidth, kScreenHeight, false, 1);  // kBack
    picture(kScreenWidth + 8, kScreenHeight + 8, false, 2);  // kBackTwo: drawn at (-4, -4) it covers too
    picture(40, 30, true, 3);                        // kSprite
    picture(64, 20, false, 4);                       // kBlock
    picture(12, 300, true, 5);                       // kTall
    picture(kScreenWidth, kScreenHeight, true, 6);   // kHole: the size of the screen, but with holes
    a->Font = TinyFont();
    a->PrintFont = TinyFont();
    return a;
}

std::vector<uint16_t> PixelsOf(const Surface& s) {
    return std::vector<uint16_t>(s.Pixels(), s.Pixels() + static_cast<size_t>(kScreenWidth) * kScreenHeight);
}

// A few glyphs of the test font that draw: blocks, dashes and spaces.
std::string Glyphs(std::mt19937& dice) {
    std::string text(1 + dice() % 20, ' ');
    for (char& c : text) c = "#- "[dice() % 3];
    return text;
}

// A random operation somewhere on (or partly off) the screen.
DrawOp RandomOp(std::mt19937& dice) {
    DrawOp op;
    auto at = [&](int most) { return static_cast<int>(dice() % static_cast<unsigned>(most + 80)) - 40; };
    switch (dice() % 6) {
        case 0:
        case 1:
            op.kind = DrawOp::Kind::Draw;
            op.list = ImageList::Reels;
            op.index = static_cast<int>(kSprite + dice() % 4);
            op.a = at(kScreenWidth);
            op.b = at(kScreenHeight);
            break;
        case 2:
            op.kind = DrawOp::Kind::Stretch;
            op.list = ImageList::Reels;
            op.index = static_cast<int>(kSprite + dice() % 3);
            op.a = at(kScreenWidth);
            op.b = at(kScreenHeight);
            op.c = op.a + static_cast<int>(dice() % 200);
            op.d = op.b + static_cast<int>(dice() % 200);
            break;
        case 3:
            op.kind = DrawOp::Kind::Text;
            op.a = at(kScreenWidth);
            op.b = at(kScreenHeight);
            op.text = Glyphs(dice);
            break;
        case 4:
            op.kind = DrawOp::Kind::Print;
            op.a = at(kScreenWidth);
            op.b = at(kScreenHeight);
            op.colour = static_cast<uint16_t>(dice());
            op.text = Glyphs(dice);
            break;
        default:
            op.kind = DrawOp::Kind::Shade;
            op.a = at(kScreenWidth);
            op.b = at(kScreenHeight);
            op.c = op.a + static_cast<int>(dice() % 300) - 20;
            op.d = op.b + static_cast<int>(dice() % 100);
            break;
    }
    return op;
}

DrawOp Cover(std::mt19937& dice) {
    DrawOp op;
    op.list = ImageList::Reels;
    switch (dice() % 4) {
        case 0: op.index = kBackTwo; op.a = op.b = -4; break;
        case 1:
            op.kind = DrawOp::Kind::Stretch;
            op.index = kBlock;
            op.c = kScreenWidth;
            op.d = kScreenHeight;
            break;
        default: op.index = kBack; break;
    }
    return op;
}


TEST(FrameLog, EveryFrameHasThePixelsOfDrawingEachOperationAsItComes) {
    const auto assets = FrameAssets();
    Surface kept(assets), direct(assets);
    kept.Clear(0x1234);
    direct.Clear(0x1234);
    FrameLog log;
    ShownFrame shownByRows, shownWhole;
    std::mt19937 dice(20261219);
    std::vector<DrawOp> frame;
    int drawnRows = 0, frames = 0, partial = 0;
    for (int f = 0; f < 3000; ++f) {
        // Mostly a frame like the one before with a few changes, as a
        // screen's frames are; now and then one that does not begin by
        // covering the surface (so it is drawn over the last), or a new one.
        const unsigned kind = dice() % 40;
        if (frame.empty() || kind == 0) {
            frame.assign(1, Cover(dice));
            for (unsigned n = dice() % 20; n > 0; --n) frame.push_back(RandomOp(dice));
        } else if (kind == 1) {
            frame.assign(1, RandomOp(dice));
        } else if (kind == 2) {
            frame.front() = RandomOp(dice);
        } else if (kind == 3 && frame.size() > 1) {
            frame.front() = Cover(dice);
        } else {
            if (!FrameLog::Covers(frame.front(), kept) && dice() % 2) frame.front() = Cover(dice);
            for (unsigned n = dice() % 3; n > 0; --n) {
                const size_t at = 1 + dice() % frame.size();
                switch (dice() % 4) {
                    case 0: frame.insert(frame.begin() + static_cast<long>(at), RandomOp(dice)); break;
                    case 1:
                        if (at < frame.size()) frame.erase(frame.begin() + static_cast<long>(at));
                        break;
                    case 2:
                        if (at < frame.size()) frame[at].a += static_cast<int>(dice() % 7) - 3;
                        break;
                    default:
                        if (at < frame.size()) frame[at] = RandomOp(dice);
                        break;
                }
            }
        }
        const std::vector<uint16_t> before = PixelsOf(kept);
        for (const DrawOp& op : frame) {
            FrameLog::Apply(op, log);
            FrameLog::Apply(op, direct);
        }
        const RowBands drawn = log.Finish(kept);
        ASSERT_EQ(std::memcmp(kept.Pixels(), direct.Pixels(), before.size() * sizeof(uint16_t)), 0) << "frame " << f;
        for (int y = 0; y < kScreenHeight; ++y) {
            if (drawn.Holds(y)) continue;
            ASSERT_EQ(std::memcmp(kept.Pixels() + y * kScreenWidth, before.data() + y * kScreenWidth, kScreenWidth * 2), 0)
                << "frame " << f << " row " << y << " changed outside the rows drawn";
        }
        // The shown frame, told only the rows drawn, finds the same changes.
        ASSERT_EQ(shownByRows.Take(kept.Pixels(), drawn), shownWhole.Take(kept.Pixels())) << "frame " << f;
        drawnRows += drawn.Rows();
        partial += drawn.Rows() < kScreenHeight;
        ++frames;
    }
    // The frames like the one before were drawn in part.
    EXPECT_GT(partial, frames / 2);
    EXPECT_LT(drawnRows, frames * kScreenHeight / 2);
}

TEST(FrameLog, OnlyTheRowsOfWhatChangedAreDrawnAgain) {
    const auto assets = FrameAssets();
    Surface s(assets);
    FrameLog log;
    auto frame = [&](int spriteY, int blockX, bool text) {
        log.Draw(ImageList::Reels, kBack, 0, 0);
        log.Draw(ImageList::Reels, kSprite, 100, spriteY);
        log.Draw(ImageList::Reels, kBlock, blockX, 400);
        if (text) log.Text(10, 200, "## -");
        return log.Finish(s);
    };
    const int font = assets->Font.Height;
    struct Case {
        int spriteY, blockX;
        bool text;
        std::vector<std::pair<int, int>> rows;
    } cases[] = {
        {50, 10, false, {{0, kScreenHeight}}},  // the first frame is drawn whole
        {50, 10, false, {}},                    // the same again: nothing
        {60, 10, false, {{50, 90}}},            // the sprite moved: where it was and where it is
        {60, 30, false, {{400, 420}}},          // the block moved along its rows
        {60, 30, true, {{200, 200 + font}}},    // text added at the end
        {60, 30, false, {{200, 200 + font}}},   // and taken away
        {-20, 30, false, {{0, 10}, {60, 90}}},  // partly off the top
    };
    for (const Case& c : cases) {
        const RowBands drawn = frame(c.spriteY, c.blockX, c.text);
        std::vector<std::pair<int, int>> rows;
        for (const RowBands::Band& b : drawn) rows.emplace_back(b.First, b.End);
        EXPECT_EQ(rows, c.rows) << c.spriteY << " " << c.blockX << " " << c.text;
    }
    // A frame that does not cover the surface is drawn over what it holds,
    // and the next one is drawn whole.
    log.Shade(0, 0, 10, 10);
    EXPECT_EQ(log.Finish(s).Rows(), kScreenHeight);
    EXPECT_EQ(frame(-20, 30, false).Rows(), kScreenHeight);
    // A surface changed past the log: whole again.
    log.Forget();
    EXPECT_EQ(frame(-20, 30, false).Rows(), kScreenHeight);
    // A picture the size of the screen with holes does not cover it.
    log.Draw(ImageList::Reels, kHole, 0, 0);
    EXPECT_EQ(log.Finish(s).Rows(), kScreenHeight);
    log.Draw(ImageList::Reels, kHole, 0, 0);
    EXPECT_EQ(log.Finish(s).Rows(), kScreenHeight);
}

}  // namespace
}  // namespace korvath::test
