// The spin through the frame loop: the spin start's bookkeeping, the quick
// stop that only Start on the generating tick gives, the length of the spin
// and the reel stop sounds that the drawing plays.
#include <map>

#include "core/StateRoutines.h"
#include "math/ReelsMath.h"
#include "tests/reels/ReelsFixture.h"

namespace korvath::test {
namespace {

class Spin : public ReelsMachine {
protected:
    // Starts a paid spin at 9 lines x 2 from idle with 100 credits.
    void StartSpin(bool quickReelsStart) {
        m.QuickReelsStart = quickReelsStart;
        EnterIdle(1000);
        m.Lines = 9;
        m.BetPerLine = 2;
        PressAndTick(kEnter);
        ASSERT_EQ(m.GameState, gsSpin);
    }
    // Runs the spin to its end, pressing Start before the tick whose logic
    // sees StateTicks = pressAt (none when negative); returns the StateTicks
    // of the tick that ended it. `stops` collects the reel stop sounds by
    // the StateTicks that the drawing saw.
    int RunSpin(int pressAt, std::map<int, int>* stops = nullptr) {
        int last = -1;
        while (m.GameState == gsSpin && last < 200) {
            if (m.StateTicks == pressAt) Press(kEnter);
            last = m.StateTicks;
            Tick();
            if (stops && SoundCount(1) > 0 && m.GameState == gsSpin) (*stops)[m.StateTicks] = SoundCount(1);
        }
        return last;
    }
};

TEST_F(Spin, StartTakesTheBetAndPlaysTheStartSound) {
    StartSpin(true);
    EXPECT_TRUE(p.Played(0));
    EXPECT_EQ(m.Credit, 1000 - 180);
    EXPECT_EQ(m.TotalIn, 100000 + 180);
    EXPECT_EQ(m.LastBet, 18);
    EXPECT_EQ(m.PlayedLines, 9);
    EXPECT_FALSE(m.QuickStop);
    EXPECT_FALSE(m.LineCycling);
    EXPECT_EQ(m.AvailablePrize, 0);  // above the payout limit: no prize
}

TEST_F(Spin, FreeSpinsCostNothing) {
    m.QuickReelsStart = true;
    EnterIdle(1000);
    m.StateTicks = 1;
    m.FreeGames = 4;
    m.Lines = 9;
    m.BetPerLine = 2;
    Tick();
    ASSERT_EQ(m.GameState, gsSpin);
    EXPECT_EQ(m.Credit, 1000);
    EXPECT_EQ(m.TotalIn, 100000);
    EXPECT_EQ(m.LastBet, 18);
}

TEST_F(Spin, OnlyStartOnTheGeneratingTickStopsTheReelsTogether) {
    const struct {
        bool quick;
        int pressAt;  // -1: Start not pressed
        int endsAt;
    } cases[] = {
        {true, -1, 53}, {true, 5, 21},  {true, 4, 53},  {true, 6, 53},  {true, 29, 53},
        {false, -1, 73 + 1}, {false, 29, 49}, {false, 28, 74}, {false, 30, 74}, {false, 5, 74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "quick " << c.quick << " press " << c.pressAt);
        StartSpin(c.quick);
        EXPECT_EQ(RunSpin(c.pressAt), c.endsAt);
        EXPECT_EQ(m.QuickStop, c.endsAt == 21 || c.endsAt == 49);
    }
}

TEST_F(Spin, ScreenIsMadeFromTheSpinSeedOnTheGeneratingTick) {
    for (const bool quick : {true, false}) {
        StartSpin(quick);
        const int generating = quick ? 5 : 29;
        Machine expected = m;
        GenerateScreen(expected, m.SpinSeed, static_cast<uint8_t>(m.BonusScatters),
                       static_cast<uint8_t>(m.FreeScatters));
        m.Paid = 77;
        RunUntilStateTick(generating);
        EXPECT_EQ(m.Paid, 77);
        EXPECT_NE(std::vector<uint8_t>(m.Screen, m.Screen + 15), std::vector<uint8_t>(expected.Screen, expected.Screen + 15));
        Tick();
        EXPECT_EQ(m.Paid, 0);
        EXPECT_EQ(std::vector<uint8_t>(m.Screen, m.Screen + 15), std::vector<uint8_t>(expected.Screen, expected.Screen + 15));
    }
}

TEST_F(Spin, ReelsPlayTheirStopSoundWhenTheyComeToRest) {
    const struct {
        bool quick;
        int pressAt;
        std::map<int, int> stops;  // StateTicks of the drawing -> stop sounds
    } cases[] = {
        {false, -1, {{30, 1}, {38, 1}, {46, 1}, {54, 1}, {62, 1}}},
        {true, -1, {{8, 1}, {16, 1}, {24, 1}, {32, 1}, {40, 1}}},
        {false, 29, {{30, 5}}},
        {true, 5, {{8, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "quick " << c.quick << " press " << c.pressAt);
        StartSpin(c.quick);
        std::map<int, int> stops;
        RunSpin(c.pressAt, &stops);
        EXPECT_EQ(stops, c.stops);
    }
}

TEST_F(Spin, ReelsSpinWithTheirBlurPicturesAndSettleBackToRest) {
    StartSpin(false);
    RunUntilStateTick(19);
    Tick();  // drawn at T = 20: reel 0 at n = 20 spins, reel 4 at n = 8 is 0 px down
    EXPECT_TRUE(p.Drew(ImageList::Reels, 14 + (m.AnimTicks + 0) % 10, 49, 105));
    EXPECT_TRUE(p.Drew(ImageList::Items, m.Screen[12], 49 + 4 * 112, 108));
    RunUntilStateTick(30);
    Tick();  // T = 31: reel 0 one tick after its stop comes in 3 px high
    EXPECT_TRUE(p.Drew(ImageList::Items, m.Screen[0], 49, 108 - 3));
    EXPECT_TRUE(p.Drew(ImageList::Items, m.Screen[1] + 11, 49, 180 - 3));
    EXPECT_TRUE(p.Drew(ImageList::Items, m.Screen[2] + 22, 49, 292 - 3));
    RunUntilStateTick(38);
    Tick();  // T = 39: reel 0 at n = m + 9 bounces at +3
    EXPECT_TRUE(p.Drew(ImageList::Items, m.Screen[0], 49, 111));
}

TEST_F(Spin, SpinEndsIntoTheWinDisplayWhenTheScreenPays) {
    // Make the spin's screen a known paying one: seed 0 pays 35 on nine lines.
    StartSpin(true);
    m.SpinSeed = 0;
    m.BonusScatters = m.FreeScatters = 0;
    RunSpin(-1);
    EXPECT_EQ(m.Win, 35 * 2);
    EXPECT_EQ(m.GameState, gsWinShow);
    Tick();
    EXPECT_TRUE(p.Played(3));
    EXPECT_EQ(RunWhile(gsWinShow), 20);
    EXPECT_EQ(m.GameState, gsWinWait);
    EXPECT_TRUE(m.LineCycling);
    for (const uint8_t c : m.WinCells) EXPECT_EQ(c, 0);
    EXPECT_TRUE(m.WinLines[5] && m.WinLines[6] && m.WinLines[8]);
}

}  // namespace
}  // namespace korvath::test
