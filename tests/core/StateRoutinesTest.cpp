// Bet normalisation, money and credits, animation frames and the tick
// counters.
#include <gtest/gtest.h>

#include "core/StateRoutines.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath {
namespace {

struct BetCase {
    int32_t credit, denomIndex, lines, bet;
    int32_t wantCredit, wantLines, wantBet;
};

class NormaliseBetTest : public ::testing::TestWithParam<BetCase> {};

TEST_P(NormaliseBetTest, FitsBetAndLinesToTheCredit) {
    const BetCase& c = GetParam();
    Machine m;
    m.Credit = c.credit;
    m.DenominationIndex = c.denomIndex;
    m.Lines = c.lines;
    m.BetPerLine = c.bet;
    m.SavedLines = 7;
    m.SavedBetPerLine = 13;
    NormaliseBet(m);
    EXPECT_EQ(m.Credit, c.wantCredit);
    EXPECT_EQ(m.Lines, c.wantLines);
    EXPECT_EQ(m.BetPerLine, c.wantBet);
    EXPECT_EQ(m.SavedLines, 7) << "the player's choice is kept";
    EXPECT_EQ(m.SavedBetPerLine, 13);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormaliseBetTest,
                         ::testing::Values(
                             // 40 credits, 9 x 5 too much: the bet falls to 4 (36).
                             BetCase{400, 1, 9, 5, 400, 9, 4},
                             // 15 credits: the bet falls 3, 2, 1 (9 <= 15).
                             BetCase{150, 1, 9, 3, 150, 9, 1},
                             // 2 credits at bet 1: the lines fall 7, 5, 3, 1.
                             BetCase{20, 1, 9, 1, 20, 1, 1},
                             // Less than one credit: everything cleared.
                             BetCase{5, 1, 9, 3, 0, 0, 1},
                             BetCase{0, 1, 1, 1, 0, 0, 1},
                             BetCase{-50, 1, 3, 2, 0, 0, 1},
                             // Enough credit: nothing changes.
                             BetCase{10000, 1, 9, 20, 10000, 9, 20},
                             BetCase{1800, 1, 9, 20, 1800, 9, 20},
                             // One credit short of 9 x 20 at 0.5 per credit.
                             BetCase{5 * 179, 0, 9, 20, 5 * 179, 9, 19},
                             // Whole credits only: 1799 tenths at 10 are 179 credits, short of 180.
                             BetCase{1799, 1, 9, 20, 1799, 9, 19},
                             // Lines at 0 with credit: nothing to lower.
                             BetCase{100, 1, 0, 1, 100, 0, 1},
                             // A huge bet per line comes down one credit at a time.
                             BetCase{30, 1, 1, 500, 30, 1, 3}));

TEST(MoneyTest, CreditsAndMoneyAtTheCurrentValue) {
    Machine m;
    m.DenominationIndex = 0;
    EXPECT_EQ(CreditsToMoney(m, 3), 15);
    m.DenominationIndex = 1;
    EXPECT_EQ(MoneyToCredits(m, 15), 1);
    EXPECT_EQ(MoneyToCredits(m, -15), -1) << "truncates toward zero";
    EXPECT_EQ(MoneyToCredits(m, 9), 0);
    m.DenominationIndex = 4;
    EXPECT_EQ(CreditsToMoney(m, 7), 700);
    // The product keeps its low 32 bits: 2^31 / 100 credits and more wrap.
    EXPECT_EQ(CreditsToMoney(m, 21474837), static_cast<int32_t>(2147483700u));
    EXPECT_EQ(CreditsToMoney(m, INT32_MIN), 0);
}

TEST(MoneyTest, LoadCountersAndEnterHelp) {
    Machine m;
    m.TotalIn = m.TotalOut = m.Credit = m.Win = m.Store = 77;
    m.HelpPage = 4;
    LoadCounters(m);
    EnterHelp(m);
    EXPECT_EQ(m.TotalIn, 100000);
    EXPECT_EQ(m.TotalOut, 90000);
    EXPECT_EQ(m.Credit, 0);
    EXPECT_EQ(m.Win, 1000);
    EXPECT_EQ(m.Store, 1000);
    EXPECT_EQ(m.HelpPage, 1);
}

TEST(FrameTest, StateAndAnimFrames) {
    Machine m;
    m.StateTicks = 13;
    m.AnimTicks = 65535;
    EXPECT_EQ(StateFrame(m, 4, 3), 0);  // 13 div 3 = 4, mod 4 = 0
    EXPECT_EQ(StateFrame(m, 5, 3), 4);
    EXPECT_EQ(AnimFrame(m, 2, 6), (65535 / 6) % 2);
    EXPECT_EQ(AnimFrame(m, 7, 1), 65535 % 7);
    EXPECT_FALSE(StateJustEntered(m));
    m.StateTicks = 0;
    EXPECT_TRUE(StateJustEntered(m));
}

TEST(SoundTest, PlayAndStopGoThroughTheForm) {
    test::RecordingPlatform platform;
    Machine m;
    m.Form1 = &platform;
    PlaySound(m, 6);
    PlaySound(m, 6);
    StopSound(m, 11);
    const std::vector<test::SoundCall> want{{true, 6}, {true, 6}, {false, 11}};
    EXPECT_EQ(platform.sounds, want);
}

TEST(TickCounterTest, StateTicksSaturateAndClocksWrap) {
    Machine m;
    m.GameState = m.PrevGameState = gsIdle;
    m.StateTicks = 32766;
    m.AnimTicks = m.LineTicks = m.DelayTicks = m.CountTicks = 65535;
    AdvanceTickCounters(m);
    EXPECT_EQ(m.StateTicks, 32767);
    EXPECT_EQ(m.AnimTicks, 0);
    EXPECT_EQ(m.LineTicks, 0);
    EXPECT_EQ(m.DelayTicks, 0);
    EXPECT_EQ(m.CountTicks, 0);
    AdvanceTickCounters(m);
    EXPECT_EQ(m.StateTicks, 32767) << "stays at 32767 while the state lasts";
    EXPECT_EQ(m.AnimTicks, 1);
}

TEST(TickCounterTest, AChangeOfStateRestartsTheCount) {
    Machine m;
    m.GameState = m.PrevGameState = gsSuperWin;
    AdvanceTickCounters(m);
    AdvanceTickCounters(m);
    EXPECT_EQ(m.StateTicks, 2);
    // 30 -> 31 -> 30: each entry starts again at 0.
    for (uint8_t next : {gsSuperWinDigit, gsSuperWin}) {
        m.GameState = next;
        AdvanceTickCounters(m);
        EXPECT_EQ(m.StateTicks, 0);
        EXPECT_EQ(m.PrevGameState, next);
        AdvanceTickCounters(m);
        EXPECT_EQ(m.StateTicks, 1);
    }
    // Writing the state's own code changes nothing.
    m.GameState = gsSuperWin;
    AdvanceTickCounters(m);
    EXPECT_EQ(m.StateTicks, 2);
}

}  // namespace
}  // namespace korvath
