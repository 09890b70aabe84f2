// The help pages: turning with the bet button, leaving with the help
// button, the meters and the page pictures.
#include <gtest/gtest.h>

#include "features/HelpMode.h"
#include "tests/features/Rig.h"

namespace korvath::test {
namespace {

constexpr int kPageSound = sndBet;

struct HelpRig : Rig {
    HelpRig() {
        m.Credit = 1000;  // 100 credits
        m.Lines = 9;
        m.BetPerLine = 2;
        m.HelpPage = 1;  // opened from the idle state
        Enter(gsHelp);
    }
    int32_t PageShown() {
        for (const DrawCall& d : platform.draws)
            if (d.list == ImageList::More && d.x == 39 && d.y == 105) return d.index - 8;
        ADD_FAILURE() << "no page drawn";
        return -1;
    }
};

TEST(Help, BetButtonTurnsThePagesRoundAndRound) {
    HelpRig r;
    r.Tick();
    EXPECT_EQ(r.PageShown(), 1);
    for (int32_t page : {2, 3, 4, 5, 1, 2}) {
        r.Tick(kBet);
        EXPECT_EQ(r.m.HelpPage, page);
        EXPECT_EQ(r.PageShown(), page);
        EXPECT_TRUE(r.platform.Played(kPageSound));
    }
    EXPECT_EQ(r.m.GameState, gsHelp);
}

TEST(Help, HelpButtonReturnsToIdle) {
    HelpRig r;
    r.m.HelpPage = 3;
    r.Tick(kHelp);
    EXPECT_EQ(r.m.GameState, gsIdle);
    EXPECT_EQ(r.m.HelpPage, 3);
    EXPECT_TRUE(r.platform.Played(kPageSound));
}

// The frame loop sets one button a tick; the cabinet's buttons may still
// come together.
TEST(Help, BetAndHelpInTheSameTick) {
    HelpRig r;
    r.m.HelpPage = 5;
    r.m.BtnBet = true;
    r.m.BtnHelp = true;
    HelpTick(r.m);
    EXPECT_EQ(r.m.HelpPage, 1);
    EXPECT_EQ(r.m.GameState, gsIdle);
    EXPECT_EQ(r.platform.sounds, (std::vector<SoundCall>{{true, kPageSound}, {true, kPageSound}}));
}

TEST(Help, OtherButtonsDoNothing) {
    HelpRig r;
    r.m.HelpPage = 2;
    for (uint16_t key : {kEnter, kLines1, kLines3, kLines5, kLines7, kLines9, kPayout}) {
        r.Tick(key);
        EXPECT_EQ(r.m.GameState, gsHelp) << key;
        EXPECT_EQ(r.m.HelpPage, 2) << key;
        EXPECT_EQ(r.m.Lines, 9) << key;
        EXPECT_EQ(r.m.BetPerLine, 2) << key;
    }
}

TEST(Help, ClearsThePaidMeterAndThePrize) {
    HelpRig r;
    r.m.Paid = 75;
    r.m.AvailablePrize = 75;
    r.Tick();
    EXPECT_EQ(r.m.Paid, 0);
    EXPECT_EQ(r.m.AvailablePrize, 0);
    for (const DrawCall& d : r.DrawsOf(ImageList::Fonts)) EXPECT_FALSE(d.y == 12 && d.x < 120) << "PAID empty";
}

TEST(Help, FitsTheBetToTheCreditEveryTick) {
    HelpRig r;
    r.m.Credit = 150;  // 15 credits: 9 lines at 1
    r.Tick();
    EXPECT_EQ(r.m.Lines, 9);
    EXPECT_EQ(r.m.BetPerLine, 1);
}

TEST(Help, ABillRaisesTheCreditAndBringsBackTheLastBet) {
    HelpRig r;
    r.m.Credit = 0;
    r.m.Lines = 0;
    r.m.BetPerLine = 1;
    r.m.SavedLines = 9;
    r.m.SavedBetPerLine = 5;
    r.Tick(kBill);  // a bill of 10: 100 tenths, 10 credits
    EXPECT_EQ(r.m.Credit, 100);
    EXPECT_EQ(r.m.Lines, 9);
    EXPECT_EQ(r.m.BetPerLine, 1);
    EXPECT_EQ(r.m.GameState, gsHelp);
    r.Tick(kBill);
    r.Tick(kBill);  // 30 credits: 9 x 3
    EXPECT_EQ(r.m.BetPerLine, 3);
}

TEST(HelpScreen, MetersCaptionAndPage) {
    HelpRig r;
    r.m.HelpPage = 4;
    r.m.LastBet = 18;
    r.m.DifferencePrize = 0;
    r.platform.Clear();
    DrawHelpScreen(r.m);
    const std::vector<DrawCall> fonts = r.DrawsOf(ImageList::Fonts);
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(100, 0, 265, 12, 12)));
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(18, 0, 419, 12, 12)));
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(18, 0, 562, 12, 12)));
    EXPECT_TRUE(ContainsAll(fonts, NumberDraws(2, 0, 377, 55, 12)));
    EXPECT_EQ(fonts.size(), 3u + 2u + 2u + 1u);
    EXPECT_TRUE(r.platform.Drew(ImageList::Reels, 0, 0, 0));
    EXPECT_TRUE(r.platform.Drew(ImageList::More, 7, 378, 431));
    EXPECT_TRUE(r.platform.Drew(ImageList::More, 12, 39, 105));
    EXPECT_EQ(r.platform.draws.back(), (DrawCall{ImageList::More, 3, 7, 395}));
}

// While a win is still being counted the meters hold back DifferencePrize.
TEST(HelpScreen, MetersLessTheDifferencePrize) {
    const struct {
        int32_t paid, difference;
        bool paidShown;
    } cases[] = {{0, 0, false}, {30, 10, true}, {10, 10, false}};
    for (const auto& c : cases) {
        HelpRig r;
        r.m.Paid = c.paid;
        r.m.DifferencePrize = c.difference;
        r.platform.Clear();
        DrawHelpScreen(r.m);
        const std::vector<DrawCall> fonts = r.DrawsOf(ImageList::Fonts);
        EXPECT_TRUE(ContainsAll(fonts, NumberDraws(100 - c.difference, 0, 265, 12, 12)));
        EXPECT_EQ(ContainsAll(fonts, NumberDraws(c.paid - c.difference, 0, 95, 12, 12)), c.paidShown);
    }
}

TEST(HelpScreen, NoCreditLeavesCreditsAndBetPerLineEmpty) {
    HelpRig r;
    r.m.Credit = 5;  // half a credit
    r.m.Lines = 0;
    r.platform.Clear();
    DrawHelpScreen(r.m);
    EXPECT_TRUE(r.DrawsOf(ImageList::Fonts).empty());
}

}  // namespace
}  // namespace korvath::test
