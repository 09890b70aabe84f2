// The reels screen's drawing, checked through the pictures it places:
// numbers, the attract figure, line markers, the man animation and meters.
#include "core/StateRoutines.h"
#include "screen/CrazyFigure.h"
#include "screen/Numbers.h"
#include "tests/reels/ReelsFixture.h"

namespace korvath::test {
namespace {

using Screen = ReelsMachine;

TEST_F(Screen, NumbersAreCentredOnTheirColumn) {
    const struct {
        int32_t number, font, centre, top;
        std::vector<DrawCall> draws;
    } cases[] = {
        {0, 0, 95, 12, {{ImageList::Fonts, 0, 89, 12}}},
        {250, 0, 265, 12, {{ImageList::Fonts, 2, 247, 12}, {ImageList::Fonts, 5, 259, 12}, {ImageList::Fonts, 0, 271, 12}}},
        {7, 0, 100, 0, {{ImageList::Fonts, 7, 94, 0}}},
        {12, 1, 100, 5, {{ImageList::Fonts, 11, 90, 5}, {ImageList::Fonts, 12, 100, 5}}},
        {309, 2, 50, 7, {{ImageList::Fonts, 23, 35, 7}, {ImageList::Fonts, 20, 45, 7}, {ImageList::Fonts, 29, 55, 7}}},
        {10, 3, 320, 100, {{ImageList::Fonts, 31, 280, 100}, {ImageList::Fonts, 30, 320, 100}}},
    };
    for (const auto& c : cases) {
        p.Clear();
        DrawNumber(m, c.number, c.font, c.centre, c.top);
        EXPECT_EQ(p.draws, c.draws) << c.number;
    }
}

TEST_F(Screen, NegativeNumbersGetAMinusInTheFirstDigitCell) {
    p.Clear();
    DrawNumber(m, -42, 0, 100, 20);  // "-42": three cells from 100 - 18
    ASSERT_GE(p.draws.size(), 3u);
    const size_t minusRows = p.draws.size() - 2;
    for (size_t i = 0; i < minusRows; ++i) {
        const DrawCall& row = p.draws[i];
        EXPECT_TRUE(row.stretch);
        EXPECT_EQ(row.list, ImageList::Fonts);
        EXPECT_LT(row.index, 10);  // drawn from a standard digit
        EXPECT_EQ(row.bottom - row.y, 1);
        EXPECT_GE(row.y, 20 + 6);  // about the digits' middle
        EXPECT_LE(row.bottom, 20 + 12);
    }
    EXPECT_EQ(p.draws[minusRows], (DrawCall{ImageList::Fonts, 4, 94, 20}));
    EXPECT_EQ(p.draws[minusRows + 1], (DrawCall{ImageList::Fonts, 2, 106, 20}));

    p.Clear();
    DrawNumber(m, INT32_MIN, 0, 320, 0);
    EXPECT_EQ(NumberAt(0, 0, 640), "-2147483648");
}

TEST_F(Screen, CrazyFigurePartsStandWhereTheirCirclesPutThem) {
    const struct {
        uint16_t n;
        int tail[2], body[2], rightArm[2], leftArm[2], rightFist[2], leftFist[2], head[2];
    } cases[] = {
        {0, {301, 242}, {266, 172}, {356, 182}, {216, 182}, {393, 222}, {214, 222}, {289, 146}},
        // n = 90: the figure at the left end of its ellipse, sway at its full 16 px
        {90, {237, 210}, {202, 140}, {292, 150}, {152, 150}, {329, 190}, {150, 190}, {225, 114}},
    };
    for (const auto& c : cases) {
        p.Clear();
        DrawCrazyFigure(m, c.n);
        const std::vector<DrawCall> want = {
            {ImageList::Crazy, 6, c.tail[0], c.tail[1]},           {ImageList::Crazy, 5, c.body[0], c.body[1]},
            {ImageList::Crazy, 4, c.rightArm[0], c.rightArm[1]},   {ImageList::Crazy, 2, c.leftArm[0], c.leftArm[1]},
            {ImageList::Crazy, 3, c.rightFist[0], c.rightFist[1]}, {ImageList::Crazy, 1, c.leftFist[0], c.leftFist[1]},
            {ImageList::Crazy, 0, c.head[0], c.head[1]},
        };
        EXPECT_EQ(p.draws, want) << c.n;
    }
}

TEST_F(Screen, AttractScreenFlashesItsBackgroundOnTheFirstEvenTicksOfEachHalfCycle) {
    m.GameState = gsAttract;
    const struct {
        uint16_t anim;
        bool flash;
    } cases[] = {{0, true}, {1, false}, {14, true}, {15, false}, {16, false}, {32768, true}, {32784, false}};
    for (const auto& c : cases) {
        p.Clear();
        m.AnimTicks = c.anim;
        DrawAttractScreen(m);
        if (c.flash) {
            EXPECT_EQ(p.draws, (std::vector<DrawCall>{{ImageList::Crazy, 7, 0, 0}})) << c.anim;
        } else {
            EXPECT_TRUE(p.Drew(ImageList::Reels, 0, 0, 0)) << c.anim;
            EXPECT_EQ(p.draws.back().list, ImageList::Crazy);
            EXPECT_EQ(p.draws.back().index, 0);  // the head last
        }
    }
}

// Lines whose markers the frame drew, left and right at the same height.
std::vector<int> Markers(const RecordingPlatform& p, const Machine& m) {
    std::vector<int> lines;
    for (const DrawCall& d : p.draws) {
        if (d.list != ImageList::LineNum || d.index >= 9) continue;
        EXPECT_EQ(d.x, 0);
        EXPECT_EQ(d.y, 96 + 31 * m.LineNumberRow[d.index]);
        EXPECT_TRUE(p.Drew(ImageList::LineNum, 9 + d.index, 604, d.y));
        lines.push_back(d.index);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(Screen, WonLinesMarkersBlinkWhilePlayedLinesStayLit) {
    const struct {
        uint8_t state;
        int32_t lines;
        uint16_t lineTicks, stateTicks;
        std::vector<int> markers;
    } cases[] = {
        {gsWinWait, 9, 0, 50, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {gsWinWait, 9, 8, 50, {0, 1, 2, 3, 4, 7}},
        {gsWinWait, 9, 15, 50, {0, 1, 2, 3, 4, 7}},
        {gsWinWait, 9, 16, 50, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {gsWinWait, 3, 0, 50, {0, 1, 2, 5, 6, 8}},  // won but not played still blinks
        {gsWinWait, 3, 8, 50, {0, 1, 2}},
        {gsSpin, 3, 40, 4, {0, 1, 2}},  // no won lines while spinning
        {gsSpin, 3, 8, 3, {}},          // first ticks of the spin: markers flash
        {gsSpin, 3, 8, 4, {0, 1, 2}},
        {gsSpin, 3, 16, 0, {0, 1, 2}},
        {gsService, 9, 0, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.lineTicks << " " << c.stateTicks);
        m.GameState = c.state;
        m.Lines = c.lines;
        m.StateTicks = c.stateTicks;
        m.LineTicks = c.lineTicks;
        for (int i = 0; i < 9; ++i) m.WinLines[i] = i == 5 || i == 6 || i == 8;
        p.Clear();
        DrawReelsScreen(m);
        EXPECT_EQ(Markers(p, m), c.markers);
    }
}

TEST_F(Screen, ManAnimationFollowsItsSequenceEverySixteenTicks) {
    const struct {
        uint16_t anim;
        int picture;
    } cases[] = {{0, 1}, {15, 1}, {16, 2}, {144, 6}, {255, 6}, {256, 7}, {831, 1}, {832, 1}, {832 + 48, 4}};
    for (const auto& c : cases) {
        m.AnimTicks = c.anim;
        p.Clear();
        DrawReelsScreen(m);
        int drawn = -1;
        for (const DrawCall& d : p.draws)
            if (d.list == ImageList::Reels && d.x == 0 && d.y == 370) drawn = d.index;
        EXPECT_EQ(drawn, c.picture) << c.anim;
    }
}

TEST_F(Screen, MetersStayEmptyWithoutCreditOrWin) {
    m.GameState = gsIdle;
    m.Credit = 5;  // half a credit
    m.Win = 0;
    m.Paid = 0;
    m.LastBet = 0;
    m.Lines = 0;
    p.Clear();
    DrawReelsScreen(m);
    EXPECT_EQ(PaidMeter(), "");
    EXPECT_EQ(CreditsMeter(), "");
    EXPECT_EQ(BetPerLineMeter(), "");
    EXPECT_EQ(NumberAt(12, 380, 460), "");  // BET
    EXPECT_TRUE(p.Drew(ImageList::Reels, 36, 380, 431));

    m.Credit = 1230;
    m.Lines = 5;
    m.BetPerLine = 3;
    m.LastBet = 6;
    p.Clear();
    DrawReelsScreen(m);
    EXPECT_EQ(CreditsMeter(), "123");
    EXPECT_EQ(BetPerLineMeter(), "3");
    EXPECT_EQ(NumberAt(12, 380, 460), "15");
    EXPECT_EQ(NumberAt(12, 520, 600), "6");
}

TEST_F(Screen, WinFramesRedrawTheirReelAndFrameTheLineOnShow) {
    m.GameState = gsWinWait;
    m.CurrentLine = 5;
    for (uint8_t& c : m.WinCells) c = 0;
    m.WinCells[1 * 3 + 0] = 1;  // reel 1, top row
    m.WinCells[3 * 3 + 2] = 1;  // reel 3, bottom row
    p.Clear();
    DrawReelsScreen(m);
    EXPECT_TRUE(p.Drew(ImageList::Line, 9 + 5, 51 + 112, 104));
    EXPECT_TRUE(p.Drew(ImageList::Line, 9 + 5, 51 + 336, 104 + 176));
    int clears = 0;
    for (const DrawCall& d : p.draws) clears += d.list == ImageList::Reels && d.index == 13 && d.x == 54 + 112;
    EXPECT_EQ(clears, 2);  // reel 1 as a reel and once more under its frame

    m.GameState = gsWinShow;  // all won lines, no frames yet
    p.Clear();
    DrawReelsScreen(m);
    for (const DrawCall& d : p.draws) EXPECT_FALSE(d.list == ImageList::Line && d.index >= 9);
}

}  // namespace
}  // namespace korvath::test
