// The idle state through the frame loop: attract mode, the Bet and Lines
// buttons against the credit, help, the settlement of the last game, the
// service screen and the attendant payout.
#include "core/StateRoutines.h"
#include "tests/reels/ReelsFixture.h"

namespace korvath::test {
namespace {

using IdleState = ReelsMachine;

TEST_F(IdleState, WithoutCreditSwitchesToAttractOnTick601AndAnyButtonOrBillBringsItBack) {
    const struct {
        uint16_t key;
        uint8_t shift;
    } leaving[] = {{kLines1, 0}, {kLines3, 0}, {kLines5, 0}, {kLines7, 0}, {kLines9, 0}, {kBet, 0},
                   {kEnter, 0},  {kHelp, 0},   {kPayout, 0}, {kAltKey, kAlt}, {kBill, 0}};
    for (const auto& key : leaving) {
        SCOPED_TRACE(key.key);
        EnterIdle(0);
        EXPECT_EQ(RunWhile(gsIdle), 601);  // the 602nd idle tick switches
        ASSERT_EQ(m.GameState, gsAttract);
        for (int i = 0; i < 50; ++i) Tick();
        ASSERT_EQ(m.GameState, gsAttract);
        PressAndTick(key.key, key.shift);
        EXPECT_EQ(m.GameState, gsIdle);
        m.Credit = 0;  // a bill's credit would keep the machine idle
        Tick();
        EXPECT_EQ(m.StateTicks, 1);  // the attract timer starts again
    }
}

TEST_F(IdleState, CreditBelowOneCreditStillGoesToAttract) {
    EnterIdle(5);  // half a credit: cleared by the bet normalisation
    Tick();
    EXPECT_EQ(m.Credit, 0);
    EXPECT_EQ(RunWhile(gsIdle), 601);
    EXPECT_EQ(m.GameState, gsAttract);
}

TEST_F(IdleState, BetButtonStepsTheBetPerLineWithinTwentyAndTheCredit) {
    const struct {
        int32_t credit, lines, before, after;
        int sound;  // -1: none
    } cases[] = {
        {1000, 1, 3, 4, 4},   // up one, sound bet
        {1000, 1, 20, 1, 5},  // past 20 back to 1, sound betdown
        {1000, 9, 11, 1, 5},  // 12 x 9 = 108 > 100 credits
        {1000, 9, 10, 11, 4},  // 99 credits of 100
        {10, 1, 1, 1, -1},    // one credit: stays 1, no sound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        EnterIdle(c.credit);
        m.Lines = c.lines;
        m.BetPerLine = c.before;
        m.SavedBetPerLine = m.SavedLines = 7;
        PressAndTick(kBet);
        EXPECT_EQ(m.BetPerLine, c.after);
        EXPECT_EQ(m.Lines, c.lines);
        EXPECT_EQ(SoundCount(4), c.sound == 4 ? 1 : 0);
        EXPECT_EQ(SoundCount(5), c.sound == 5 ? 1 : 0);
        EXPECT_EQ(m.SavedBetPerLine, c.sound < 0 ? 7 : c.after);
        EXPECT_EQ(m.SavedLines, c.sound < 0 ? 7 : c.lines);
        EXPECT_EQ(m.GameState, gsIdle);
    }
}

TEST_F(IdleState, LinesButtonsTakeOnlyWhatTheCreditPays) {
    const struct {
        uint16_t key;
        int32_t before, after;
        int sound;  // -1: none
    } cases[] = {
        {kLines5, 1, 1, -1},  // 5 > 4 credits: ignored
        {kLines3, 1, 3, 7},
        {kLines1, 3, 1, 6},
        {kLines3, 3, 3, -1},  // no change, no sound
        {kLines9, 3, 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EnterIdle(40);  // 4 credits
        m.Lines = c.before;
        PressAndTick(c.key);
        EXPECT_EQ(m.Lines, c.after);
        for (int s = 6; s <= 10; ++s) EXPECT_EQ(SoundCount(s), s == c.sound ? 1 : 0) << s;
    }
}

TEST_F(IdleState, BetLinesHelpAndPayoutAreIgnoredDuringFreeGamesWhoseSpinStartsByItself) {
    for (const uint16_t key : {kBet, kLines9, kHelp, kPayout}) {
        SCOPED_TRACE(key);
        EnterIdle(1000);
        m.StateTicks = 1;  // past the settlement, which would count a free game
        m.FreeGames = 3;
        m.BetPerLine = 2;
        m.Lines = 1;
        PressAndTick(key);
        EXPECT_EQ(m.GameState, gsSpin);
        EXPECT_EQ(m.BetPerLine, 2);
        EXPECT_EQ(m.Lines, 1);
        for (const int sound : {4, 5, 10}) EXPECT_FALSE(p.Played(sound)) << sound;
    }
}

TEST_F(IdleState, NoCreditIgnoresStartBetLinesAndPayout) {
    for (const uint16_t key : {kEnter, kBet, kLines3, kPayout}) {
        EnterIdle(0);
        m.LineCycling = true;
        PressAndTick(key);
        EXPECT_EQ(m.GameState, gsIdle) << key;
        EXPECT_EQ(m.Lines, 0);
        EXPECT_EQ(m.BetPerLine, 1);
        EXPECT_FALSE(m.LineCycling);
    }
}

TEST_F(IdleState, HelpOpensWithItsSound) {
    EnterIdle(1000);
    m.HelpPage = 3;
    PressAndTick(kHelp);
    EXPECT_EQ(m.GameState, gsHelp);
    EXPECT_EQ(m.HelpPage, 1);
    EXPECT_EQ(SoundCount(4), 1);
}

TEST_F(IdleState, FirstIdleTickBooksWhatWasAllowedButNotPaidIntoTheBank) {
    const struct {
        int32_t available, paid, storeChange;
    } cases[] = {{1000, 250, 7500}, {250, 250, 0}, {0, 40, -400}, {300, 0, 3000}};  // last: a lost double-up
    for (const auto& c : cases) {
        EnterIdle(1000);
        m.Store = 5000;
        m.AvailablePrize = c.available;
        m.Paid = c.paid;
        Tick();
        EXPECT_EQ(m.Store, 5000 + c.storeChange);
        EXPECT_EQ(m.AvailablePrize, c.paid);
        Tick();  // only the first tick settles
        EXPECT_EQ(m.Store, 5000 + c.storeChange);
    }
}

TEST_F(IdleState, OfSeveralTransitionsOnOneTickTheLaterWins) {
    const struct {
        const char* what;
        uint16_t stateTicks;
        int32_t credit, freeGames, freeGamesWin;
        uint16_t key;
        uint8_t shift;
        uint8_t next;
    } cases[] = {
        {"service over attract", 601, 0, 0, 0, kHelp, kAlt, gsService},
        {"help over attract", 601, 0, 0, 0, kHelp, 0, gsHelp},
        {"free games end takes the buttons", 0, 1000, 1, 250, kHelp, kAlt, gsFreeGamesEnd},
        {"free games end does not spin", 0, 1000, 1, 250, kEnter, 0, gsFreeGamesEnd},
        {"a free spin over the service screen", 1, 1000, 2, 0, kHelp, kAlt, gsSpin},
        {"payout over nothing", 1, 1000, 0, 0, kPayout, 0, gsPayout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterIdle(c.credit);
        m.StateTicks = c.stateTicks;
        m.FreeGames = c.freeGames;
        m.FreeGamesWin = c.freeGamesWin;
        PressAndTick(c.key, c.shift);
        EXPECT_EQ(m.GameState, c.next);
    }
}

TEST_F(IdleState, ServiceScreenOpensWithAltHelpOrAltBetAndClosesOnlyWithoutAlt) {
    EnterIdle(1000);
    PressAndTick(kHelp, kAlt);
    ASSERT_EQ(m.GameState, gsService);
    EXPECT_FALSE(p.Played(4));  // not the help
    PressAndTick(kHelp, kAlt);
    EXPECT_EQ(m.GameState, gsService);
    PressAndTick(kAltKey, kAlt);
    EXPECT_EQ(m.GameState, gsService);
    PressAndTick(kEnter);  // not a leaving key
    EXPECT_EQ(m.GameState, gsService);
    PressAndTick(kHelp);
    EXPECT_EQ(m.GameState, gsIdle);

    for (const uint16_t key : {kBet, kLines1, kLines3, kLines5, kLines7, kLines9}) {
        EnterIdle(1000);
        m.BetPerLine = 1;
        PressAndTick(kBet, kAlt);
        ASSERT_EQ(m.GameState, gsService);
        EXPECT_EQ(m.BetPerLine, 1);  // the bet button went to the service screen
        PressAndTick(key, kAlt);
        EXPECT_EQ(m.GameState, gsService);
        PressAndTick(key);
        EXPECT_EQ(m.GameState, gsIdle) << key;
    }
}

TEST_F(IdleState, ServiceScreenShowsTheBalanceWithoutMarkersAndWithAMinusWhenNegative) {
    EnterIdle(1000);
    PressAndTick(kHelp, kAlt);
    ASSERT_EQ(m.GameState, gsService);
    m.TotalIn = 100000;
    m.TotalOut = 90000;
    Tick();
    EXPECT_TRUE(p.Drew(ImageList::More, 24, 39, 105));
    EXPECT_EQ(NumberAt(208, 150, 260), "1000");
    EXPECT_TRUE(p.Drew(ImageList::Fonts, 1, 181, 208));
    for (const DrawCall& d : p.draws) {
        EXPECT_NE(d.list, ImageList::LineNum);
        if (d.list == ImageList::Line) {
            EXPECT_GE(d.index, 9);  // no played lines
        }
    }

    m.TotalOut = 150005;  // the machine has paid more than it took in
    Tick();
    EXPECT_EQ(NumberAt(208, 150, 260), "-5000");
    EXPECT_TRUE(p.Drew(ImageList::Fonts, 5, 187, 208));  // "-5000" starts at 205 - 30
}

TEST_F(IdleState, PayoutOfFifteenTenthsPaysOneCreditAndDropsTheRest) {
    EnterIdle(15);
    m.TotalOut = 12345;
    PressAndTick(kPayout);
    ASSERT_EQ(m.GameState, gsPayout);
    Tick();
    EXPECT_TRUE(p.Played(21));
    EXPECT_TRUE(p.Drew(ImageList::More, 20, 152, 85));
    EXPECT_EQ(NumberAt(96, 190, 230), "1");  // credits
    EXPECT_EQ(NumberAt(96, 270, 300), "1");  // credit value
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_EQ(m.GameState, gsPayout);  // waits for the attendant
    PressAndTick(kAltKey, kAlt);
    EXPECT_EQ(m.GameState, gsIdle);
    EXPECT_EQ(m.Paid, 1);
    EXPECT_EQ(m.AvailablePrize, 1);
    EXPECT_EQ(m.Credit, 0);
    EXPECT_EQ(m.Win, 0);
    EXPECT_EQ(m.TotalOut, 12345);
    EXPECT_TRUE((p.sounds == std::vector<SoundCall>{{false, 21}, {true, 3}}));
    const int32_t store = m.Store;
    Tick();
    EXPECT_EQ(m.Store, store);  // nothing to settle: paid what was allowed
    EXPECT_EQ(PaidMeter(), "1");
}

TEST_F(IdleState, PayoutPanelShowsHalfACreditAsItsPictureAtTheLowestCreditValue) {
    EnterIdle(1000);
    m.DenominationIndex = 0;
    PressAndTick(kPayout);
    Tick();
    EXPECT_TRUE(p.Drew(ImageList::More, 23, 275, 96));
    EXPECT_EQ(NumberAt(96, 180, 240), "200");
}

}  // namespace
}  // namespace korvath::test
