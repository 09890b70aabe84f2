// Start-up and the frame loop: the order of one tick, bills, the credit
// clamp, the layers over every screen, the screen mode and closing.
#include <gtest/gtest.h>

#include "core/BuildConfig.h"
#include "machine/Dispatch.h"
#include "machine/Form.h"
#include "machine/Overlay.h"
#include "math/ReelsMath.h"
#include "tests/support/Rig.h"

namespace korvath {
namespace {

using test::DrawCall;
using test::SoundCall;

constexpr uint8_t kNoState = 9;  // a code without procedures: only the frame loop acts

struct Started {
    test::PlacingPlatform platform;
    Machine m;
    explicit Started(uint32_t seed = 99) {
        m.Form1 = &platform;
        m.CombTable = test::BlankTable();
        StartupOptions options;
        options.IniPath = test::TempDir() + "/none.ini";
        options.Seed = seed;
        FormCreate(m, options);
    }
    void Enter(uint8_t state) { m.GameState = m.PrevGameState = state; }
    void Tick(uint16_t key = 0, uint8_t shift = 0) {
        platform.Clear();
        platform.placed.clear();
        if (key) FormKeyDown(m, key, shift);
        DXTimer1Timer(m);
    }
};

TEST(StartUpTest, MachineBeginsCollectingTheStartWin) {
    Started s(12345);
    const Machine& m = s.m;
    EXPECT_TRUE(m.TimerEnabled);
    EXPECT_EQ(m.TimerInterval, 27);
    EXPECT_EQ(m.GameState, gsCollect);
    EXPECT_EQ(m.PrevGameState, gsCollect);
    EXPECT_EQ(m.StateTicks, 0);
    EXPECT_EQ(m.AnimTicks + m.LineTicks + m.DelayTicks + m.CountTicks, 0);
    EXPECT_EQ(m.Win, 1000);
    EXPECT_EQ(m.AvailablePrize, 1000);
    EXPECT_EQ(m.Credit, 0);
    EXPECT_EQ(m.TotalIn, 100000);
    EXPECT_EQ(m.TotalOut, 90000);
    EXPECT_EQ(m.Store, 1000);
    EXPECT_EQ(m.Paid, 0);
    EXPECT_EQ(m.AvailableMult, 0);
    EXPECT_EQ(m.Lines, 1);
    EXPECT_EQ(m.BetPerLine, 1);
    EXPECT_EQ(m.SavedLines, 1);
    EXPECT_EQ(m.SavedBetPerLine, 1);
    EXPECT_EQ(m.PlayedLines, 1);
    EXPECT_EQ(m.DenominationIndex, 1);
    EXPECT_EQ(m.HelpPage, 1);
    EXPECT_EQ(m.RandSeed, 12345u) << "the given seed replaces the clock";

    // The first screen is the one of seed 0 for one line.
    Machine g;
    GenerateScreen(g, 0, 0, 0);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(m.Screen[i], g.Screen[i]) << i;
}

TEST(StartUpTest, FirstTickCollectsTheStartWin) {
    Started s;
    s.Tick();
    // CollectTick's first tick books the win: 1000 credits at 10 tenths.
    EXPECT_EQ(s.m.TotalOut, 100000);
    EXPECT_EQ(s.m.Credit, 10000);
    EXPECT_EQ(s.m.Paid, 1000);
    EXPECT_EQ(s.m.Win, 0);
}

TEST(StartUpTest, DamagedCombTabStopsStartUpWithTheTimerOff) {
    const std::string dir = test::TempDir();
    test::RecordingPlatform platform;
    Machine m;
    m.Form1 = &platform;
    StartupOptions options;
    options.IniPath = dir + "/none.ini";
    options.CombPath = test::WriteFile(dir, "comb.tab", "too short");
    EXPECT_THROW(FormCreate(m, options), IoError);
    EXPECT_FALSE(m.TimerEnabled);
    EXPECT_EQ(m.TimerInterval, 27) << "the steps before the failing one ran";
    const Machine before = m;
    DXTimer1Timer(m);
    EXPECT_EQ(m.RandSeed, before.RandSeed) << "no tick runs";
    EXPECT_EQ(m.AnimTicks, before.AnimTicks);
    EXPECT_EQ(platform.flips, 0);
}

TEST(FrameLoopTest, OneTickAdvancesTheGeneratorOnceAndDrawsTheLayers) {
    Started s;
    s.Enter(kNoState);
    Machine copy = s.m;
    Random(copy, 1);
    s.Tick();
    EXPECT_EQ(s.m.RandSeed, copy.RandSeed);
    EXPECT_EQ(s.m.StateTicks, 1);
    EXPECT_EQ(s.m.AnimTicks, 1);
    const std::vector<DrawCall> want{
        {ImageList::More, 32, 596, 374}, {ImageList::More, 33, 596, 394}, {ImageList::More, 34, 596, 414},
        {ImageList::More, 35, 596, 434}, {ImageList::More, 36, 596, 454}, {ImageList::More, 28, 596, 394},
        {ImageList::Reels, 50, 20, 370},
    };
    EXPECT_EQ(s.platform.draws, want);
    EXPECT_EQ(s.platform.flips, 1);
    EXPECT_TRUE(s.platform.texts.empty()) << "no overlay outside test mode";

    s.m.DenominationIndex = 4;
    s.Tick();
    ASSERT_EQ(s.platform.draws.size(), 7u);
    EXPECT_EQ(s.platform.draws[5], (DrawCall{ImageList::More, 31, 596, 454}));
}

TEST(FrameLoopTest, NoDrawingWhileTheSurfaceCannotDraw) {
    Started s;
    s.Enter(kNoState);
    s.platform.canDraw = false;
    s.Tick(67);
    EXPECT_EQ(s.m.Credit, 100) << "the logic still runs";
    EXPECT_EQ(s.m.AnimTicks, 1);
    EXPECT_TRUE(s.platform.draws.empty());
    EXPECT_EQ(s.platform.flips, 0);
}

TEST(FrameLoopTest, BillRestoresTheChoiceInIdleAndHelpOnly) {
    struct Case {
        uint8_t state;
        int32_t freeGames;
        bool restored;
    };
    for (const Case c : {Case{gsIdle, 0, true}, Case{gsHelp, 0, true}, Case{gsHelp, 2, true},
                         Case{kNoState, 0, false}}) {
        Started s;
        s.Enter(c.state);
        s.m.FreeGames = c.freeGames;
        s.m.Credit = 0;
        s.m.Lines = 0;
        s.m.BetPerLine = 1;
        s.m.SavedLines = 9;
        s.m.SavedBetPerLine = 5;
        s.Tick(67);
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << ", free games " << c.freeGames);
        EXPECT_EQ(s.m.Credit, 100);
        EXPECT_TRUE(s.platform.Played(17));
        if (c.restored) {
            // 10 credits: 9 lines come back, the bet of 5 falls to 1.
            EXPECT_EQ(s.m.Lines, 9);
            EXPECT_EQ(s.m.BetPerLine, 1);
        } else {
            EXPECT_EQ(s.m.Lines, 1) << "only set back to 1 because there is credit";
            EXPECT_EQ(s.m.BetPerLine, 1);
        }
    }
}

TEST(FrameLoopTest, BillLeavesTheBetAloneInOtherStates) {
    Started s;
    s.Enter(kNoState);
    s.m.Credit = 50;
    s.m.Lines = 9;
    s.m.BetPerLine = 20;
    s.Tick(67);
    EXPECT_EQ(s.m.Credit, 150);
    EXPECT_EQ(s.m.Lines, 9);
    EXPECT_EQ(s.m.BetPerLine, 20);
}

TEST(FrameLoopTest, F9IsABillOf100OnlyInTestMode) {
    for (const bool testMode : {true, false}) {
        Started s;
        s.Enter(kNoState);
        s.m.TestMode = testMode ? TestModeCode : TestModeCode + 1;
        s.m.Credit = 0;
        s.Tick(120);
        EXPECT_EQ(s.m.Credit, testMode ? 1000 : 0);
        EXPECT_EQ(s.platform.Played(17), testMode);
        EXPECT_EQ(s.platform.placed.size(), testMode ? 14u : 0u);
    }
}

TEST(FrameLoopTest, LinesComeBackToOneWithCredit) {
    struct Case {
        int32_t credit;
        int32_t wantLines;
    };
    for (const Case c : {Case{5, 1}, Case{0, 0}, Case{-5, 0}}) {
        Started s;
        s.Enter(kNoState);
        s.m.Credit = c.credit;
        s.m.Lines = 0;
        s.Tick();
        EXPECT_EQ(s.m.Lines, c.wantLines) << c.credit;
    }
}

TEST(FrameLoopTest, CreditAboveTheLimitIsCleared) {
    struct Case {
        int32_t credit, bill, want;
    };
    for (const Case c : {Case{10000001, 0, 0}, Case{10000000, 0, 10000000}, Case{9999950, 67, 0},
                         Case{9999900, 67, 10000000}}) {
        Started s;
        s.Enter(kNoState);
        s.m.Credit = c.credit;
        s.Tick(static_cast<uint16_t>(c.bill));
        EXPECT_EQ(s.m.Credit, c.want) << c.credit;
    }
}

TEST(FrameLoopTest, TimerOffMeansNoTick) {
    Started s;
    FormClose(s.m);
    EXPECT_FALSE(s.m.TimerEnabled);
    const uint32_t seed = s.m.RandSeed;
    s.Tick(67);
    EXPECT_EQ(s.m.RandSeed, seed);
    EXPECT_EQ(s.m.Credit, 0);
    EXPECT_EQ(s.platform.flips, 0);
}

TEST(FrameLoopTest, AltEnterIsStartAndServiceOnTheNextTick) {
    Started s;
    s.Enter(kNoState);
    EXPECT_EQ(FormKeyDown(s.m, 13, 0x02), FormAction::SwitchScreenMode);
    DXTimer1Timer(s.m);
    EXPECT_TRUE(s.m.BtnStart);
    EXPECT_TRUE(s.m.BtnService);
    EXPECT_EQ(s.m.ShiftLatch, 0);
}

TEST(OverlayTest, FourteenLinesWithTheirCaptions) {
    Started s;
    s.Enter(kNoState);
    s.m.TestMode = TestModeCode;
    s.m.TotalIn = 100007;
    s.m.TotalOut = -99;     // a division by 10 truncates toward zero: -9
    s.m.Credit = 12345;
    s.m.Store = 1001;
    s.m.Win = 17;
    s.m.AvailablePrize = 23;
    s.m.AvailableMult = 4;
    s.m.FreeGames = 6;
    s.m.DifferencePrize = -3;
    s.m.SuperWin = 5000;
    s.Tick();
    // Percent: floor((-99 + 1001) / 100007 * 100) = 0; Realy: floor(-0.098..) = -1.
    const std::vector<test::PlacedText> want{
        {3, 3, "Test mode.   FPS: 37"},     {3, 13, "In (rub): 10000"},
        {3, 23, "Out (rub): -9"},           {3, 33, "Credit (rub): 1234"},
        {3, 43, "Store (rub): 100"},        {3, 53, "Prize (cr): 17"},
        {3, 63, "Balance (rub): 10010"},    {3, 73, "Available Prize (cr): 23"},
        {3, 83, "Percent: 0"},              {3, 93, "Realy Percent: -1"},
        {3, 103, "Available Mult: 4"},      {3, 113, "Free Games: 6"},
        {3, 123, "Difference Prize: -3"},   {3, 133, "Super Win: 5000"},
    };
    EXPECT_EQ(s.platform.placed, want);
    // The overlay lies under the indicators and the banner.
    EXPECT_EQ(s.platform.draws.back(), (DrawCall{ImageList::Reels, 50, 20, 370}));
}

TEST(OverlayTest, PercentSumWrapsIn32Bits) {
    Started s;
    s.m.TotalIn = 1000;
    s.m.TotalOut = INT32_MAX;
    s.m.Store = 1;  // the sum wraps to INT32_MIN
    OverlayLine lines[14];
    TestOverlayLines(s.m, lines);
    EXPECT_EQ(lines[8].Text, "Percent: -214748365");
    EXPECT_EQ(lines[9].Text, "Realy Percent: 214748364");
    s.m.TotalIn = 0;  // only after the meter wrapped; shown as 0, no crash
    TestOverlayLines(s.m, lines);
    EXPECT_EQ(lines[8].Text, "Percent: 0");
}

}  // namespace
}  // namespace korvath
