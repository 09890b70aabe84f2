// Collecting a win: the win wait's hand-overs, the count onto the meters
// with its growing steps, cutting it short, and the free games total that
// is taken back and offered again.
#include <vector>

#include "core/StateRoutines.h"
#include "tests/reels/ReelsFixture.h"

namespace korvath::test {
namespace {

class Collect : public ReelsMachine {
protected:
    struct Advance {
        int32_t value;  // the counted amount after the advance
        int tick;       // StateTicks that the advancing logic saw
    };
    // Runs `state` to its end and notes every count advance (sound 12) with
    // the value `counted` gives after it.
    template <typename Counted>
    std::vector<Advance> RunCount(uint8_t state, Counted counted) {
        std::vector<Advance> advances;
        for (int i = 0; i < 2000 && m.GameState == state; ++i) {
            const int t = m.StateTicks;
            Tick();
            if (SoundCount(12) == 1) advances.push_back({counted(), t});
        }
        return advances;
    }
    static std::vector<int32_t> Values(const std::vector<Advance>& advances) {
        std::vector<int32_t> v;
        for (const Advance& a : advances) v.push_back(a.value);
        return v;
    }
};

std::vector<int32_t> Expected(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
    std::vector<int32_t> v;  // each range: from, to, by the step that gets there
    for (const auto& [from, to] : ranges) {
        const int32_t step = from > to ? -1 : 1;
        for (int32_t x = from;; x += step) {
            v.push_back(x);
            if (x == to) break;
        }
    }
    return v;
}

TEST_F(Collect, WinOf250CountsDownByOnesTensAndHundredsAtTheirPace) {
    EnterIdle(1000);
    Enter(gsCollect);
    m.Win = 250;
    m.AvailablePrize = 250;
    Tick();  // t = 0: the money is on the credit at once
    EXPECT_EQ(m.Credit, 1000 + 2500);
    EXPECT_EQ(m.TotalOut, 90000 + 2500);
    EXPECT_EQ(m.Paid, 250);
    EXPECT_EQ(m.Win, 0);
    EXPECT_EQ(PaidMeter(), "");  // 0: blank
    EXPECT_EQ(PrizeMeter(), "250");
    EXPECT_EQ(CreditsMeter(), "100");
    EXPECT_TRUE(p.Drew(ImageList::Reels, 37, 385, 431));

    std::vector<Advance> advances = RunCount(gsCollect, [&] { return m.DifferencePrize; });
    std::vector<int32_t> want = Expected({{249, 240}});
    for (int32_t x = 230; x >= 200; x -= 10) want.push_back(x);
    want.push_back(100);
    want.push_back(0);
    EXPECT_EQ(Values(advances), want);
    ASSERT_EQ(advances.size(), want.size());
    EXPECT_EQ(advances[0].tick, 2);
    for (size_t i = 1; i < advances.size(); ++i) {
        const int gap = advances[i].tick - advances[i - 1].tick;
        const int32_t before = advances[i - 1].value;
        EXPECT_EQ(gap, before > 240 ? 2 : before > 200 ? 5 : 8) << "after " << before;
    }
    EXPECT_EQ(m.GameState, gsIdle);
    EXPECT_EQ(m.Credit, 3500);
    EXPECT_EQ(PaidMeter(), "250");
    EXPECT_EQ(CreditsMeter(), "350");
}

TEST_F(Collect, MetersDuringTheCountAddUpToTheWin) {
    EnterIdle(1000);
    Enter(gsCollect);
    m.Win = 250;
    for (int i = 0; i < 60; ++i) {
        Tick();
        const int32_t shown = std::stoi("0" + PaidMeter()) + std::stoi("0" + PrizeMeter());
        EXPECT_EQ(shown, 250);
        EXPECT_EQ(std::stoi(CreditsMeter()), 100 + std::stoi("0" + PaidMeter()));
    }
}

TEST_F(Collect, StartAfterTickEightCutsTheCountShortWithTheWholeWinOnTheCredit) {
    for (const int pressAt : {8, 9, 20}) {
        SCOPED_TRACE(pressAt);
        EnterIdle(1000);
        Enter(gsCollect);
        m.Win = 250;
        RunUntilStateTick(pressAt);
        PressAndTick(kEnter);
        if (pressAt <= 8) {
            EXPECT_EQ(m.GameState, gsCollect);
            EXPECT_FALSE(p.Played(5));
            continue;
        }
        EXPECT_EQ(m.GameState, gsIdle);
        EXPECT_TRUE(p.Played(5));
        EXPECT_EQ(m.Credit, 3500);
        Tick();
        EXPECT_EQ(PaidMeter(), "250");  // the idle state clears what was left to count
    }
}

TEST_F(Collect, FreeGamesCountCannotBeCutShortAndAddsToTheFreeGamesWin) {
    EnterIdle(1000 + 400);  // the 40 credits won so far are on the credit
    Enter(gsCollect);
    m.FreeGames = 3;
    m.FreeGamesWin = 40;
    m.Win = 25;
    Tick();
    RunUntilStateTick(12);
    PressAndTick(kEnter);
    EXPECT_EQ(m.GameState, gsCollect);
    EXPECT_EQ(m.DifferencePrize + m.FreeGamesWin, 25 + 40);
    EXPECT_EQ(PaidMeter(), std::to_string(m.FreeGamesWin));
    EXPECT_EQ(CreditsMeter(), "100");  // the free games' winnings are held back
    RunWhile(gsCollect);
    EXPECT_EQ(m.FreeGamesWin, 65);
    EXPECT_EQ(m.Credit, 1400 + 250);
}

TEST_F(Collect, WinWaitCollectsOnStartOrByItselfAndBetRisksTheWin) {
    const struct {
        int pressAt;
        uint16_t key;
        int32_t freeGames;
        uint8_t next;
        int leavesAt;
    } cases[] = {
        {-1, 0, 0, gsCollect, 101},       {3, kEnter, 0, gsCollect, 3},
        {3, kBet, 0, gsCardDeal, 3},      {101, kBet, 0, gsCardDeal, 101},  // Bet wins over the timeout
        {-1, 0, 2, gsCollect, 21},        {3, kBet, 2, gsCollect, 21},  // no double-up in free games
        {3, kEnter, 2, gsCollect, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressAt << " " << c.key << " " << c.freeGames);
        EnterIdle(1000);
        Enter(gsWinWait);
        m.Win = 30;
        m.FreeGames = c.freeGames;
        m.DealerReplaced = true;
        int last = -1;
        while (m.GameState == gsWinWait && last < 200) {
            if (m.StateTicks == c.pressAt) Press(c.key);
            last = m.StateTicks;
            Tick();
        }
        EXPECT_EQ(last, c.leavesAt);
        EXPECT_EQ(m.GameState, c.next);
        if (c.next == gsCardDeal) {
            EXPECT_FALSE(m.DealerReplaced);
            EXPECT_TRUE(p.Played(11));
        }
    }
}

TEST_F(Collect, FreeGamesTotalIsTakenBackAndOfferedAgainAsOneWin) {
    EnterIdle(1000 + 2500);
    m.TotalOut = 92500;
    m.FreeGames = 1;  // the last free spin has just come back
    m.FreeGamesWin = 250;
    Tick();
    ASSERT_EQ(m.GameState, gsFreeGamesEnd);
    EXPECT_EQ(m.FreeGames, 1);
    EXPECT_EQ(NumberAt(86, 250, 400), "0");  // the banner's last picture

    Tick();  // t = 0
    EXPECT_EQ(m.FreeGames, 0);
    EXPECT_EQ(m.Credit, 1000);
    EXPECT_EQ(m.TotalOut, 90000);
    EXPECT_EQ(m.Win, 250);
    EXPECT_EQ(m.AvailablePrize, 250);
    EXPECT_EQ(m.FreeGamesWin, 0);
    EXPECT_TRUE(p.Played(15));
    EXPECT_EQ(PaidMeter(), "250");
    EXPECT_EQ(PrizeMeter(), "");

    const std::vector<Advance> advances = RunCount(gsFreeGamesEnd, [&] { return m.FreeGamesCounted; });
    std::vector<int32_t> want = Expected({{1, 10}});
    for (int32_t x = 20; x <= 100; x += 10) want.push_back(x);
    want.push_back(200);
    want.push_back(250);
    EXPECT_EQ(Values(advances), want);
    ASSERT_FALSE(advances.empty());
    EXPECT_GT(advances[0].tick, 40);
    EXPECT_EQ(m.GameState, gsWinWait);
    EXPECT_EQ(PrizeMeter(), "250");

    PressAndTick(kBet);  // the whole total may be doubled
    EXPECT_EQ(m.GameState, gsCardDeal);
}

TEST_F(Collect, FreeGamesEndingWithoutWinningsGoStraightOn) {
    EnterIdle(1000);
    m.FreeGames = 1;
    m.FreeGamesWin = 0;
    Tick();
    EXPECT_EQ(m.FreeGames, 0);
    EXPECT_EQ(m.GameState, gsIdle);
}

}  // namespace
}  // namespace korvath::test
