// The scatter states through the frame loop: the bonus symbols lighting up
// reel by reel before the bonus game, and the free games that three
// free-games symbols award.
#include "core/StateRoutines.h"
#include "math/ReelsMath.h"
#include "tests/reels/ReelsFixture.h"

namespace korvath::test {
namespace {

using Scatter = ReelsMachine;

TEST_F(Scatter, CountsAndFindsTheBonusSymbols) {
    m.Lines = 1;
    GenerateScreen(m, 0, 3, 2);  // bottom row 9 9 10 10 9
    EXPECT_EQ(CountSymbol(m, 9), 3);
    EXPECT_EQ(CountSymbol(m, 10), 2);
    EXPECT_EQ(CountSymbol(m, 0), 3);
    const int32_t next[] = {0, 1, 4, 4, 4, 255, 255};
    for (int32_t from = 0; from <= 6; ++from) EXPECT_EQ(NextScatterReel(m, from), next[from]) << from;
    const int32_t rows[] = {2, 2, 255, 255, 2};
    for (int32_t reel = 0; reel < 5; ++reel) EXPECT_EQ(ScatterRow(m, reel), rows[reel]) << reel;
}

TEST_F(Scatter, BonusSymbolsLightUpReelByReelAndTheBonusGameFollowsElevenTicksLater) {
    EnterIdle(1000);
    m.Lines = 1;
    GenerateScreen(m, 0, 3, 2);
    Enter(gsBonusScatter);
    int chert = 0;
    int lastFrameTick = -1, bonusTick = -1;
    for (int i = 0; i < 300 && m.GameState == gsBonusScatter; ++i) {
        const int t = m.StateTicks;
        const int before = m.ScatterFrames[4][2];
        Tick();
        chert += SoundCount(15);
        if (before < 9 && m.ScatterFrames[4][2] == 9) lastFrameTick = t;
        if (m.GameState == gsBonusIntro) {
            bonusTick = t;
            EXPECT_TRUE(p.Played(16));
        }
        if (m.GameState == gsBonusScatter && t > 0) {
            // the lit cells' pictures, at the frame position of the cell
            const int f = m.ScatterFrames[1][2];
            if (f > 0) {
                EXPECT_TRUE(p.Drew(ImageList::Reels, 40 + f, 51 + 112, 104 + 176));
            }
        }
    }
    EXPECT_EQ(chert, 3);  // on entry and for the next two reels
    for (const int reel : {0, 1, 4}) EXPECT_EQ(m.ScatterFrames[reel][2], 9) << reel;
    EXPECT_EQ(m.ScatterFrames[2][2], 0);
    EXPECT_EQ(m.ScatterReel, 255);
    ASSERT_GT(lastFrameTick, 0);
    // Frame 9 of the last reel, one more step of 3 ticks to find no further
    // reel, then DelayTicks must pass 10.
    EXPECT_EQ(bonusTick - lastFrameTick, 3 + 11);
}

TEST_F(Scatter, ThreeFreeGamesSymbolsGiveExactlyFiveFreeSpins) {
    EnterIdle(1000);
    m.Lines = 1;
    m.BetPerLine = 1;
    GenerateScreen(m, 0, 0, 3);
    ASSERT_EQ(CountSymbol(m, 10), 3);
    Enter(gsFreeScatter);
    Tick();
    EXPECT_TRUE(p.Played(15));
    EXPECT_TRUE(p.Drew(ImageList::Reels, 37, 385, 431));

    int spins = 0;
    bool sawBanner = false;
    for (int i = 0; i < 20000; ++i) {
        const uint8_t before = m.GameState;
        Tick();
        if (m.GameState == gsSpin && before != gsSpin) ++spins;
        if (m.FreeGames > 0) {
            bool banner = false;  // swaying up to 8 pixels to each side
            for (const DrawCall& d : p.draws)
                banner |= d.list == ImageList::More && d.index == 0 && d.y == 80 && d.x >= 192 && d.x <= 208;
            EXPECT_TRUE(banner);
            EXPECT_EQ(NumberAt(86, 250, 400), std::to_string(m.FreeGames - 1));
            sawBanner = true;
        }
        if (m.GameState == gsIdle && m.FreeGames == 0) break;
        ASSERT_TRUE(m.GameState <= gsFreeGamesEnd) << int(m.GameState);
    }
    EXPECT_TRUE(sawBanner);
    EXPECT_EQ(spins, 5);
    EXPECT_EQ(m.Credit, 1000);  // free spins cost nothing
    EXPECT_EQ(m.TotalIn, 100000);
}

TEST_F(Scatter, FreeScatterAwardsByTheNumberOfSymbolsAndGoesOnToTheWin) {
    const struct {
        uint8_t count;
        int32_t added;
    } cases[] = {{3, 6}, {4, 11}, {5, 21}};
    for (const auto& c : cases) {
        EnterIdle(1000);
        m.Lines = 1;
        GenerateScreen(m, 0, 0, c.count);
        ASSERT_EQ(CountSymbol(m, 10), c.count);
        Enter(gsFreeScatter);
        m.FreeGames = 2;
        m.Win = 40;
        RunUntilStateTick(20);
        EXPECT_EQ(m.FreeGames, 2);
        Tick();
        EXPECT_EQ(m.FreeGames, 2 + c.added);
        EXPECT_EQ(RunWhile(gsFreeScatter), 61);
        EXPECT_EQ(m.GameState, gsWinWait);
    }
}

}  // namespace
}  // namespace korvath::test
