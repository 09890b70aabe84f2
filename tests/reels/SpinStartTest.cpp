// The spin start's outcome decisions, found by trying generator states: the
// super win out of the prize bank and its conditions, the super win out of
// the spin's prize, and a prize that the reels pay only in part, the rest
// going to the bank on the return to idle.
#include <functional>
#include <optional>

#include "core/StateRoutines.h"
#include "math/ReelsMath.h"
#include "tests/reels/ReelsFixture.h"

namespace korvath::test {
namespace {

class SpinStart : public ReelsMachine {
protected:
    // Idle, past its first tick, 9 lines x 20 credits with 1000 credits.
    void SetUp() override {
        ReelsMachine::SetUp();
        EnterIdle(10000);
        m.StateTicks = 1;
        m.Lines = 9;
        m.BetPerLine = 20;
    }
    // The machine after Start from `base` with RandSeed = seed.
    static Machine StartFrom(const Machine& base, uint32_t seed, RecordingPlatform& platform) {
        Machine c = base;
        c.Form1 = &platform;
        c.RandSeed = seed;
        FormKeyDown(c, kEnter, 0);
        DXTimer1Timer(c);
        return c;
    }
    // The first generator state from which Start gives what `wanted` asks.
    std::optional<uint32_t> FindSeed(const std::function<bool(const Machine&)>& wanted) const {
        for (uint32_t seed = 0; seed < 200000; ++seed) {
            RecordingPlatform scratch;
            if (wanted(StartFrom(m, seed, scratch))) return seed;
        }
        return std::nullopt;
    }
    static bool NoFeature(const Machine& c) { return c.BonusScatters < 3 && c.FreeScatters < 3; }
};

TEST_F(SpinStart, SuperWinFromTheBankTakesTheBetButLeavesTheReelsAlone) {
    m.Store = 100000;  // the start figures are above the payout limit: no prize, so a super win is the bank's
    const std::optional<uint32_t> seed = FindSeed([](const Machine& c) { return c.GameState == gsSuperWin; });
    ASSERT_TRUE(seed);
    RecordingPlatform rp;
    const Machine c = StartFrom(m, *seed, rp);
    EXPECT_GE(c.SuperWin, 20);
    EXPECT_LE(c.SuperWin, MoneyToCredits(m, 100000 / 2));  // bet 180: the divisor is 1
    EXPECT_EQ(c.AvailablePrize, 0);
    EXPECT_EQ(c.SuperWinDigits, 0);
    EXPECT_EQ(c.Credit, 10000 - 1800);
    EXPECT_EQ(c.TotalIn, 100000 + 1800);
    EXPECT_EQ(c.LastBet, 180);
    EXPECT_EQ(std::vector<uint8_t>(c.Screen, c.Screen + 15), std::vector<uint8_t>(m.Screen, m.Screen + 15));
    EXPECT_TRUE(rp.Played(0));

    // The same draws without the conditions.
    const struct {
        int32_t store, freeGames;
    } without[] = {{300, 0}, {400, 0}, {100000, 2}};  // 400: at most 199 tenths, below 20 credits
    for (const auto& w : without) {
        SCOPED_TRACE(testing::Message() << w.store << " " << w.freeGames);
        Machine base = m;
        base.Store = w.store;
        base.FreeGames = w.freeGames;
        RecordingPlatform scratch;
        const Machine d = StartFrom(base, *seed, scratch);
        EXPECT_EQ(d.GameState, gsSpin);
        EXPECT_LT(d.SuperWin, 20);
    }
}

TEST_F(SpinStart, SuperWinFromThePrizeKeepsThePrizeAsTheSpinsPrize) {
    m.TotalIn = 10000000;  // far below the payout limit: prizes are drawn
    const std::optional<uint32_t> seed = FindSeed([](const Machine& c) {
        return c.GameState == gsSuperWin && c.AvailablePrize >= 100 && c.SuperWin == c.AvailablePrize;
    });
    ASSERT_TRUE(seed);
    RecordingPlatform rp;
    const Machine c = StartFrom(m, *seed, rp);
    EXPECT_TRUE(NoFeature(c));
    EXPECT_EQ(c.Credit, 10000 - 1800);
}

TEST_F(SpinStart, ReelsPayTheLargestStoredWinWithinThePrizeAndTheRestGoesToTheBank) {
    m.TotalIn = 10000000;
    m.Store = 0;
    const std::optional<uint32_t> seed = FindSeed([](const Machine& c) {
        return c.GameState == gsSpin && NoFeature(c) && c.AvailablePrize >= 20 * 35;
    });
    ASSERT_TRUE(seed);
    RecordingPlatform scratch;
    m = StartFrom(m, *seed, scratch);
    m.Form1 = &p;
    const int32_t allowed = m.AvailablePrize;

    // The largest pay of the nine-line group not above the prize per line.
    const CombRecord* group = m.CombTable->Groups[4];
    int32_t best = 0;
    for (int r = 0; r < m.CombTable->WinValueCount(4); ++r)
        if (group[r].WinValue <= allowed / 20) best = group[r].WinValue;

    RunWhile(gsSpin);
    EXPECT_EQ(m.Win, best * 20);
    ASSERT_GT(m.Win, 0);
    RunWhile(gsWinShow);
    ASSERT_EQ(m.GameState, gsWinWait);
    PressAndTick(kEnter);
    ASSERT_EQ(m.GameState, gsCollect);
    RunUntilStateTick(9);
    PressAndTick(kEnter);  // cut the count short
    ASSERT_EQ(m.GameState, gsIdle);
    Tick();
    EXPECT_EQ(m.Store, CreditsToMoney(m, allowed - best * 20));
    EXPECT_EQ(m.AvailablePrize, best * 20);
}

}  // namespace
}  // namespace korvath::test
