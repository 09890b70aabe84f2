// The bonus screen, checked through its drawing calls: the objects' base
// offsets and floating, the barrels' sway, the badges and the panels.
#include <gtest/gtest.h>

#include <algorithm>

#include "bonus/vBonus.h"
#include "tests/features/Rig.h"

namespace korvath::test {
namespace {

struct Screen : Rig {
    explicit Screen(uint8_t state = gsBonusPick) {
        Enter(state);
        for (int i = 0; i < 5; ++i) {
            m.BonusFrame[i] = 0;
            m.BonusPrize[i] = 0;
            m.BonusMult[i] = -1;
        }
    }
    void Draw() {
        platform.Clear();
        DrawBonusScreen(m);
    }
    // Where object i's picture was drawn; fails when it was not.
    DrawCall ObjectDraw(int32_t frame) {
        for (const DrawCall& d : platform.draws)
            if (d.list == ImageList::Bonus && d.index == frame && d.y >= 200) return d;
        ADD_FAILURE() << "frame " << frame << " not drawn";
        return {};
    }
};

// AnimTicks 0: object i floats at angle 45 i degrees.
TEST(BonusScreen, ObjectOffsetsAndFloating) {
    const struct {
        int place;
        int32_t frame;
        int x, y;
    } cases[] = {
        {0, 17, 60 - 14, 250 + 4},                 // bottle at rest, cos 0 = 1: 4 lower
        {4, 17, 460 - 14, 250 - 4},                // cos 180 = -1: 4 higher
        {0, 16, 60 - 14, 250},                     // coming out: no floating
        {0, 26, 60 - 14, 254},                     // last won frame floats
        {0, 30, 60 - 30, 250 - 25 + 4},            // pan
        {0, 51, 60 + 20, 250 + 30 + 4},            // meat
        {0, 72, 60 - 32, 250 - 10 + 4},            // hat
        {0, 83, 60 - 15, 250 + 20 + 4},            // box
        {0, 91, 60 - 15, 250 + 20},                // lost box frame
        {1, 8, 160 + 2, 250},                      // barrel sways: floor(cos 45 x 3) = 2
        {0, 6, 60 + 3, 250},
        {3, 14, 360 - 3, 250},                     // cos 135 x 3 = -2.1
        {1, 95, 160 + 8 + 2, 250 + 20},            // empty barrel: sin 45 x 3 sideways
        {0, 93, 60 + 8, 250 + 20},
    };
    for (const auto& c : cases) {
        Screen s;
        s.m.AnimTicks = 0;
        s.m.BonusFrame[c.place] = c.frame;
        s.Draw();
        const DrawCall d = s.ObjectDraw(c.frame);
        EXPECT_EQ(d.x, c.x) << "frame " << c.frame << " in place " << c.place;
        EXPECT_EQ(d.y, c.y) << "frame " << c.frame << " in place " << c.place;
    }
}

TEST(BonusScreen, FrameZeroAndTheFirstArrivingFrameDrawNothing) {
    Screen s;
    s.m.BonusFrame[0] = 0;
    s.m.BonusFrame[1] = 5;
    s.Draw();
    for (const DrawCall& d : s.platform.draws)
        EXPECT_FALSE(d.list == ImageList::Bonus && d.index > 4 && d.index < 96) << d.index;
}

TEST(BonusScreen, SpoiltMeatAlternatesBetweenItsLastTwoFrames) {
    for (uint16_t ticks : {0, 6, 12, 18}) {
        Screen s;
        s.m.AnimTicks = ticks;
        s.m.BonusFrame[2] = 69;
        s.Draw();
        s.ObjectDraw(68 + (ticks / 6) % 2);
    }
}

TEST(BonusScreen, BadgesCircleUnderTheirObject) {
    Screen s;
    s.m.AnimTicks = 0;  // place 1: 45 degrees, cos and sin x 3 floor to 2
    s.m.BonusFrame[1] = 30;
    s.m.BonusPrize[1] = 150;
    s.m.BonusMult[1] = 0;
    s.Draw();
    EXPECT_TRUE(s.platform.Drew(ImageList::Bonus, 96, 100 + 77, 332));
    EXPECT_TRUE(s.platform.Drew(ImageList::Bonus, 97, 100 + 54, 326));
    const std::vector<DrawCall> fonts = s.DrawsOf(ImageList::Fonts);
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(150, 1, 100 + 77 + 38, 336, 10))) << "prize in red";
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(0, 2, 100 + 54 + 17, 336, 10))) << "multiplier 0 in yellow";
}

TEST(BonusScreen, NoBadgesBeforeAPrizeOrAMultiplier) {
    Screen s;
    s.m.BonusFrame[0] = 17;
    s.Draw();
    EXPECT_TRUE(s.DrawsOf(ImageList::Fonts).size() == 3u) << "only the three meters";
    for (const DrawCall& d : s.platform.draws) EXPECT_FALSE(d.list == ImageList::Bonus && d.index >= 96);
}

TEST(BonusScreen, MetersOfTheLeftPanelAreDrawnAlsoAtZero) {
    Screen s;
    s.m.BetPerLine = 4;
    s.m.Lines = 5;
    s.m.Credit = 0;
    s.m.Win = 0;
    s.Draw();
    const std::vector<DrawCall> fonts = s.DrawsOf(ImageList::Fonts);
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(20, 0, 148, 137, 12)));
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(0, 0, 148, 180, 12)));
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(0, 0, 148, 223, 12)));
}

TEST(BonusScreen, IntroPanelAndTheDadaPicture) {
    for (uint16_t ticks : {0, 15, 16, 79, 80, 200}) {
        Screen s(gsBonusIntro);
        s.m.StateTicks = ticks;
        s.Draw();
        EXPECT_EQ(s.platform.Drew(ImageList::Bonus, 2, 0, 357), ticks < 16) << ticks;
        EXPECT_TRUE(s.platform.Drew(ImageList::Diablo, std::min(ticks / 4, 20), 244, 0)) << ticks;
        EXPECT_TRUE(s.DrawsOf(ImageList::Diablo).size() == 1u);
    }
}

TEST(BonusScreen, FloatingDevilAfterTheIntro) {
    Screen s(gsBonusMultPick);
    s.m.AnimTicks = 0;  // phi 45: floor(5.66) = 5; psi 90: floor(6 sin 90) = 6
    s.Draw();
    const std::vector<DrawCall> diablo = s.DrawsOf(ImageList::Diablo);
    ASSERT_EQ(diablo.size(), 2u);
    EXPECT_EQ(diablo[0], (DrawCall{ImageList::Diablo, 22, 244, 0}));
    EXPECT_EQ(diablo[1], (DrawCall{ImageList::Diablo, 21, 312, 44}));
    EXPECT_FALSE(s.platform.Drew(ImageList::Bonus, 2, 0, 357));
}

TEST(BonusScreen, PanelsBackToFront) {
    Screen s;
    s.m.AnimTicks = 6;
    s.m.BonusFrame[0] = 17;
    s.Draw();
    const std::vector<DrawCall>& d = s.platform.draws;
    ASSERT_GE(d.size(), 5u);
    EXPECT_EQ(d[0], (DrawCall{ImageList::Bonus, 0, 0, 0}));
    EXPECT_EQ(d[1], (DrawCall{ImageList::Bonus, 1, 492, 0}));
    EXPECT_TRUE(s.platform.Drew(ImageList::Bonus, 4, 267, 362)) << "candle, second picture";
    EXPECT_TRUE(s.platform.Drew(ImageList::More, 1, 395, 428));
    EXPECT_EQ(d.back(), (DrawCall{ImageList::More, 3, 7, 395})) << "the denomination badge last";
}

}  // namespace
}  // namespace korvath::test
