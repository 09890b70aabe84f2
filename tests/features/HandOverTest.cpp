// The features as the reels game enters and leaves them, through the frame
// loop: help from the idle state, the double-up from the win display, the
// bonus game from the bonus symbols and back to the win display.
#include <gtest/gtest.h>

#include "tests/features/Rig.h"

namespace korvath::test {
namespace {

struct ReelsRig : Rig {
    ReelsRig() {
        m.Credit = 1000;
        m.Lines = 1;
        m.BetPerLine = 1;
    }
};

TEST(HandOver, HelpOpensOnPageOneEveryTime) {
    ReelsRig r;
    r.Enter(gsIdle);
    r.Tick();
    r.Tick(kHelp);
    ASSERT_EQ(r.m.GameState, gsHelp);
    EXPECT_EQ(r.m.HelpPage, 1);
    r.Tick();
    r.Tick(kBet);
    r.Tick(kBet);
    EXPECT_EQ(r.m.HelpPage, 3);
    r.Tick(kHelp);
    EXPECT_EQ(r.m.GameState, gsIdle);
    r.Tick();
    r.Tick(kHelp);
    EXPECT_EQ(r.m.GameState, gsHelp);
    EXPECT_EQ(r.m.HelpPage, 1);
}

TEST(HandOver, EachDoubleUpAllowsOneReplacement) {
    ReelsRig r;
    r.m.DealerReplaced = true;  // used up in the double-up before
    r.m.Win = 50;
    r.m.AvailablePrize = 50;
    r.m.Store = 100000;
    r.Enter(gsWinWait);
    r.Tick();
    r.Tick(kBet);
    ASSERT_EQ(r.m.GameState, gsCardDeal);
    EXPECT_TRUE(r.platform.Played(11));
    r.RunWhile(gsCardDeal);
    r.Tick(kLines1);
    EXPECT_EQ(r.m.GameState, gsCardReplace);
    r.RunWhile(gsCardReplace);
    r.RunWhile(gsCardDeal);
    r.Tick(kEnter);
    EXPECT_EQ(r.m.GameState, gsCollect);
    EXPECT_EQ(r.m.Win, 50);
    EXPECT_TRUE(r.Stopped(11));
}

TEST(HandOver, ALostDoubleUpReturnsToIdle) {
    ReelsRig r;
    r.m.Win = 50;
    r.m.AvailablePrize = 50;
    r.m.Store = 0;  // under the payout limit every pick ties or loses
    r.Enter(gsWinWait);
    r.Tick(kBet);
    for (int round = 0; round < 20 && r.m.GameState != gsIdle; ++round) {
        r.RunWhile(r.m.GameState);
        if (r.m.GameState == gsCardChoice) {
            r.m.CardValue[0] = 51;  // a tie needs one of the three lower aces
            r.Tick(kLines9);
        }
    }
    ASSERT_EQ(r.m.GameState, gsIdle);
    EXPECT_EQ(r.m.Win, 0);
    r.Tick();
    EXPECT_EQ(r.m.Store, 500) << "the prize that was not paid goes to the bank";
}

TEST(HandOver, BonusGamePlayedToTheWinDisplay) {
    ReelsRig r;
    r.m.BetPerLine = 1;
    r.m.Lines = 3;
    r.m.Win = 6;  // a line win beside the bonus symbols
    r.m.AvailableMult = 200;
    r.Enter(gsBonusScatter);  // a screen without bonus symbols: straight on
    r.m.DelayTicks = 0;
    r.RunWhile(gsBonusScatter);
    ASSERT_EQ(r.m.GameState, gsBonusIntro);
    EXPECT_TRUE(r.platform.Played(16));
    r.RunWhile(gsBonusIntro);
    const uint16_t picks[5] = {kLines9, kLines7, kLines5, kLines3, kLines1};
    for (uint16_t key : picks) {
        r.Tick(key);
        ASSERT_EQ(r.m.GameState, gsBonusOpen);
        r.RunWhile(gsBonusOpen);
    }
    ASSERT_EQ(r.m.GameState, gsBonusMultPick);
    int32_t prizes = 0;
    for (int32_t p : r.m.BonusPrize) prizes += p;
    EXPECT_EQ(r.m.Win, 6 + prizes);
    r.Tick(kLines3);
    r.RunWhile(gsBonusMultOpen);
    r.RunWhile(r.m.GameState);
    ASSERT_EQ(r.m.GameState, gsBonusMultPick);
    const int32_t win = r.m.Win;
    r.Tick(kEnter);
    EXPECT_EQ(r.m.GameState, gsWinWait);
    EXPECT_EQ(r.m.Win, win);
    EXPECT_TRUE(r.Stopped(16));
    EXPECT_TRUE(r.platform.Played(20));
}

}  // namespace
}  // namespace korvath::test
