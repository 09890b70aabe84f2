// The double-up screen, checked through its drawing calls: the cards
// turning phase by phase, the win meter and the result labels.
#include <gtest/gtest.h>

#include <algorithm>

#include "poker/vPoker.h"
#include "tests/features/Rig.h"

namespace korvath::test {
namespace {

// Draws the double-up screen from machine values set by hand and checks the recorded drawing
// calls, not pixels. Cards empties the recording, draws one frame and returns its card calls; the
// other calls of that frame stay in the platform, where the meter and label checks find them. The
// last test runs whole ticks instead, so the game's own changes reach the screen.
struct Screen : Rig {
    Screen() { Enter(gsCardChoice); }
    std::vector<DrawCall> Cards() {
        platform.Clear();
        DrawCardScreen(m);
        return DrawsOf(ImageList::Card);
    }
};

// Each phase moves both edges of a card by 12 pixels: the back narrows in
// phases 0..3, the face widens in 4..7.
TEST(CardScreen, CardsNarrowBy12PixelsAPhase) {
    const struct {
        int32_t phase;
        bool back;
        int inset;
    } phases[] = {{0, true, 0}, {1, true, 12}, {2, true, 24}, {3, true, 36},
                  {4, false, 36}, {5, false, 24}, {6, false, 12}, {7, false, 0}};
    for (const auto& ph : phases) {
        Screen s;
        for (int i = 0; i < 5; ++i) {
            s.m.CardFlip[i] = ph.phase;
            // Five different faces, 3 to 43, so a card drawn in another's place is noticed.
            s.m.CardValue[i] = 10 * i + 3;
        }
        const std::vector<DrawCall> cards = s.Cards();
        ASSERT_EQ(cards.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            // The dealer card stands apart: its left edge is at 60, the others are at 190, 290,
            // 390 and 490. In phase 3 it spans 60 + 36 = 96 to 151 - 36 = 115, a strip 19 pixels
            // wide.
            const int left = i == 0 ? 60 : 90 + 100 * i;
            const DrawCall want{ImageList::Card, ph.back ? 53 : 10 * i + 3, left + ph.inset, 150,
                                left + 91 - ph.inset, 284, true};
            EXPECT_EQ(cards[i], want) << "card " << i << ", phase " << ph.phase;
        }
    }
}

TEST(CardScreen, WinMeterIsDrawnAlsoAtZero) {
    for (int32_t win : {0, 1234}) {
        Screen s;
        s.m.Win = win;
        s.Cards();
        EXPECT_TRUE(s.platform.Drew(ImageList::Reels, 37, 385, 431));
        EXPECT_TRUE(ContainsAll(s.DrawsOf(ImageList::Fonts), NumberDraws(win, 0, 447, 450, 12))) << win;
    }
}

TEST(CardScreen, TopMetersAndBackground) {
    Screen s;
    s.m.Credit = 2500;  // 250 credits
    s.m.Paid = 0;
    s.m.Lines = 9;
    s.m.BetPerLine = 3;
    s.m.LastBet = 0;
    s.m.AnimTicks = 54;  // man picture '4' (step 3), candle picture 9
    s.Cards();
    const std::vector<DrawCall> fonts = s.DrawsOf(ImageList::Fonts);
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(250, 0, 265, 12, 12)));
    // The product of lines and bet, 9 * 3 = 27; the next check is for the bet per line alone.
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(27, 0, 419, 12, 12)));
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(3, 0, 377, 55, 12)));
    // Each digit is one call: 250, 27, 3 and the 0 of the win make seven, and a further meter
    // drawn at 0 would raise the count.
    EXPECT_EQ(fonts.size(), 3u + 2u + 1u + 1u) << "no PAID or LAST BET while 0; the win 0";
    EXPECT_TRUE(s.platform.Drew(ImageList::Reels, 0, 0, 0));
    EXPECT_TRUE(s.platform.Drew(ImageList::Reels, 9, 272, 368));
    EXPECT_TRUE(s.platform.Drew(ImageList::Reels, 4, 0, 370));
    EXPECT_TRUE(s.platform.Drew(ImageList::More, 3, 7, 395));
}

TEST(CardScreen, ResultLabelsAfterTick10) {
    const struct {
        uint8_t state;
        int picture, x, y;
    } labels[] = {{gsCardWin, 38, 250, 293}, {gsCardLose, 39, 269, 297}, {gsCardDraw, 40, 273, 297}};
    for (const auto& l : labels) {
        for (uint16_t ticks : {10, 11}) {
            Screen s;
            s.Enter(l.state);
            s.m.StateTicks = ticks;
            s.Cards();
            EXPECT_EQ(s.platform.Drew(ImageList::Reels, l.picture, l.x, l.y), ticks > 10)
                << int(l.state) << " at " << ticks;
            // Counts the three label pictures wherever they are drawn, so the label of another
            // state would show up too.
            const auto labelCount = std::count_if(s.platform.draws.begin(), s.platform.draws.end(),
                                                  [](const DrawCall& d) {
                                                      return d.list == ImageList::Reels && d.index >= 38 &&
                                                             d.index <= 40;
                                                  });
            EXPECT_EQ(labelCount, ticks > 10 ? 1 : 0) << "one label at most";
        }
    }
}

// The loss as the player sees it: the win meter drops to 0 at t = 5, the
// lose label appears once StateTicks exceeds 10.
TEST(CardScreen, LossAsShownThroughTheFrameLoop) {
    Screen s;
    s.Enter(gsCardLose);
    // No digit of this win is 0, so a zero in the win meter can only come from the loss.
    s.m.Win = 8;
    s.m.ChosenCard = 1;
    for (int t = 0; t <= 11; ++t) {
        s.Tick();
        const bool zero = ContainsAll(s.DrawsOf(ImageList::Fonts), NumberDraws(0, 0, 447, 450, 12));
        EXPECT_EQ(zero, t >= 5) << "t = " << t;
        // The frame is drawn after the tick counter has moved on: the tick t = 10 draws with
        // StateTicks at 11, the first value that shows the label.
        EXPECT_EQ(s.platform.Drew(ImageList::Reels, 39, 269, 297), t >= 10) << "t = " << t;
    }
}

}  // namespace
}  // namespace korvath::test
