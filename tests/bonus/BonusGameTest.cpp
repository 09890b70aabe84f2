// The bonus game: the barrels' arrival, the first phase paid from the
// budget, the second phase's multipliers and the three endings.
#include <gtest/gtest.h>

#include "bonus/MultipleDraw.h"
#include "bonus/vBonus.h"
#include "math/ReelsMath.h"
#include "tests/features/Rig.h"

namespace korvath::test {
namespace {

constexpr int kMusic = 16;
constexpr int kGameOver = 20;

struct BonusRig : Rig {
    // The reels game hands over with the total bet and the budget set.
    BonusRig(int32_t budget, int32_t win = 0) {
        m.BetPerLine = 2;
        m.Lines = 5;  // total bet 10
        m.AvailableMult = budget;
        m.Win = win;
        Enter(gsBonusIntro);
    }
    void Arrive() { RunWhile(gsBonusIntro); }
    // Opens barrel `key`; returns once the barrel's state is left.
    void Open(uint16_t key) {
        Tick(key);
        ASSERT_EQ(m.GameState, gsBonusOpen);
        RunWhile(gsBonusOpen);
    }
    // The second phase with every object at rest: bottle, pan, meat, hat, box.
    void SecondPhase(int32_t prize) {
        const int32_t rest[5] = {17, 30, 51, 72, 83};
        for (int i = 0; i < 5; ++i) {
            m.BonusFrame[i] = rest[i];
            m.BonusPrize[i] = prize;
            m.BonusMult[i] = -1;
        }
        Enter(gsBonusMultPick);
    }
};

const uint16_t kPickKeys[5] = {kLines1, kLines3, kLines5, kLines7, kLines9};
// First frame of each object kind: bottle, pan, meat, hat, box.
const int32_t kFirstFrame[5] = {15, 28, 49, 70, 81};

// A seed for a second-phase pick in a frame-loop tick whose multiplier
// draw gives `draw` and whose Random(10) is 8, taking the prize back, or
// 7, the highest that leaves it.
uint32_t MultSeed(int32_t draw, bool takenBack) {
    return FindTickSeed([&](Machine& s) {
        if (MultipleDraw(s, 90) != draw) return false;
        return Random(s, 10) == (takenBack ? 8u : 7u);
    });
}

TEST(MultipleDraw, MapsTheDrawsInOrder) {
    // Replays the generator: m := Random(5) + 1, above the threshold
    // Random(2) + 6, then 1 2 3 5 10 25 50.
    const int32_t multiple[8] = {0, 1, 2, 3, 5, 10, 25, 50};
    for (uint32_t threshold : {95u, 90u}) {
        for (uint32_t seed = 1; seed < 400; ++seed) {
            Machine a, b;
            a.RandSeed = b.RandSeed = seed;
            uint32_t draw = Random(b, 5) + 1;
            if (Random(b, 100) > threshold) draw = Random(b, 2) + 6;
            ASSERT_EQ(MultipleDraw(a, threshold), multiple[draw]) << seed;
            ASSERT_EQ(a.RandSeed, b.RandSeed) << "three or four draws";
        }
    }
}

TEST(BonusIntro, BarrelsRollInOneAfterTheOther) {
    BonusRig r(10);
    r.m.BonusFrame[2] = 60;  // left over
    r.Tick();
    EXPECT_EQ(r.m.BonusFrame[2], 0);
    EXPECT_EQ(r.m.BonusMult[2], -1);
    r.Ticks(55);  // t = 1..55
    EXPECT_FALSE(r.platform.Played(18));
    r.Tick();     // t = 56
    EXPECT_TRUE(r.platform.Played(18));
    r.Ticks(8);   // t = 57..64
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.m.BonusFrame[i], 0) << i;
    for (int32_t frame = 5; frame <= 8; ++frame) {
        r.Tick();  // t = 65..68
        EXPECT_EQ(r.m.BonusFrame[0], frame);
    }
    r.Ticks(28);  // t = 69..96
    EXPECT_EQ(r.m.BonusFrame[3], 8);
    EXPECT_EQ(r.m.BonusFrame[4], 0);
    r.Ticks(4);   // t = 97..100
    EXPECT_EQ(r.m.BonusFrame[4], 8);
    EXPECT_EQ(r.RunWhile(gsBonusIntro), 1) << "t = 101";
    EXPECT_EQ(r.m.GameState, gsBonusPick);
}

TEST(BonusPick, LinesButtonsPickTheFiveBarrels) {
    for (int i = 0; i < 5; ++i) {
        BonusRig r(10);
        r.Arrive();
        r.Tick(kPickKeys[i]);
        EXPECT_EQ(r.m.GameState, gsBonusOpen);
        EXPECT_EQ(r.m.BonusChosen, i);
    }
}

TEST(BonusPick, StartPicksAtRandomAndAnOpenedBarrelIsLost) {
    BonusRig r(10);
    r.Arrive();
    const uint32_t third = FindTickSeed([](Machine& s) { return Random(s, 5) == 2; });
    r.m.BonusFrame[2] = 30;  // opened already
    r.m.RandSeed = third;
    r.Tick(kEnter);
    EXPECT_EQ(r.m.GameState, gsBonusPick);
    r.Tick(kLines5);
    EXPECT_EQ(r.m.GameState, gsBonusPick) << "a button on an opened barrel does nothing";
    r.m.BonusFrame[2] = 8;
    r.m.RandSeed = third;
    r.Tick(kEnter);
    EXPECT_EQ(r.m.GameState, gsBonusOpen);
    EXPECT_EQ(r.m.BonusChosen, 2);
}

TEST(BonusOpen, TheBarrelOpensAndPaysAtTick21) {
    BonusRig r(100, 7);
    r.Arrive();
    r.Tick(kLines3);
    // Barrel 1 opens on even ticks: 9 at t = 0 up to 14 at t = 10; the
    // object comes out at t = 12 and rests at t = 16.
    const int32_t expected[12] = {9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
    int32_t first = 0;
    for (int t = 0; t <= 16; ++t) {
        if (t == 12) {
            // The object's kind is this tick's first draw after the loop's own.
            Machine replay = r.m;
            Random(replay, 1);
            first = kFirstFrame[Random(replay, 5)];
        }
        r.Tick();
        if (t == 0) {
            EXPECT_TRUE(r.platform.Played(19));
        }
        if (t < 12) {
            EXPECT_EQ(r.m.BonusFrame[1], expected[t]) << "t = " << t;
        }
        if (t == 12) {
            EXPECT_EQ(r.m.BonusFrame[1], first);
        }
    }
    EXPECT_EQ(r.m.BonusFrame[1], first + 2) << "at rest";
    r.Ticks(4);  // t = 17..20
    EXPECT_EQ(r.m.BonusPrize[1], 0);

    Machine replay = r.m;
    Random(replay, 1);
    const int32_t mult = MultipleDraw(replay, 95);
    r.Tick();  // t = 21
    EXPECT_EQ(r.m.BonusPrize[1], 10 * mult);
    EXPECT_EQ(r.m.Win, 7 + 10 * mult);
    EXPECT_EQ(r.m.AvailableMult, 100 - mult);
    EXPECT_EQ(r.m.GameState, gsBonusPick);
}

TEST(BonusOpen, ZeroBudgetGivesAnEmptyBarrelAndEndsTheGame) {
    for (int32_t win : {0, 25}) {
        BonusRig r(0, win);
        r.Arrive();
        r.Tick(kLines9);
        r.Ticks(15);  // t = 0..14
        EXPECT_EQ(r.m.BonusFrame[4], 94);
        r.Ticks(2);
        EXPECT_EQ(r.m.BonusFrame[4], 95);
        r.Ticks(13);  // t = 17..29
        EXPECT_FALSE(r.platform.Played(kGameOver));
        r.Tick();     // t = 30
        EXPECT_TRUE(r.platform.Played(kGameOver));
        EXPECT_TRUE(r.Stopped(kMusic));
        EXPECT_EQ(r.RunWhile(gsBonusOpen), 71) << "t = 31..101";
        EXPECT_EQ(r.m.GameState, win != 0 ? gsWinWait : gsIdle);
        EXPECT_EQ(r.m.Win, win);
        EXPECT_EQ(r.m.BonusFrame[4], 0) << "the game's variables are reset";
        EXPECT_EQ(r.m.BonusPrize[0], 0);
    }
}

TEST(BonusOpen, ABudgetThatRunsOutPaysTheRestThenTheNextBarrelIsEmpty) {
    BonusRig r(1, 0);
    r.Arrive();
    r.Open(kLines1);
    EXPECT_EQ(r.m.BonusPrize[0], 10) << "the draw is cut to the budget's one total bet";
    EXPECT_EQ(r.m.AvailableMult, 0);
    EXPECT_EQ(r.m.Win, 10);
    EXPECT_EQ(r.m.GameState, gsBonusPick);
    r.Open(kLines3);
    EXPECT_EQ(r.m.GameState, gsWinWait);
    EXPECT_EQ(r.m.Win, 10);
}

TEST(BonusOpen, FiveBarrelsPaidLeadToTheSecondPhase) {
    BonusRig r(1000);
    r.Arrive();
    int32_t sum = 0;
    for (int i = 0; i < 5; ++i) {
        r.Open(kPickKeys[i]);
        ASSERT_GT(r.m.BonusPrize[i], 0);
        sum += r.m.BonusPrize[i];
        EXPECT_EQ(r.m.GameState, i < 4 ? gsBonusPick : gsBonusMultPick);
    }
    EXPECT_EQ(r.m.Win, sum);
    EXPECT_EQ(r.m.AvailableMult, 1000 - sum / 10);
}

TEST(BonusStart, DoesNothingOutsideThePicks) {
    for (uint8_t state : {gsBonusIntro, gsBonusOpen, gsBonusMultOpen, gsBonusMultWin, gsBonusMultLose}) {
        BonusRig r(10, 50);
        r.SecondPhase(20);
        r.m.BonusFrame[0] = state == gsBonusOpen ? 8 : 17;
        r.m.BonusMult[0] = state == gsBonusMultLose ? 0 : 2;
        r.m.BonusChosen = 0;
        r.Enter(state);
        r.Tick(kEnter);
        EXPECT_EQ(r.m.GameState, state) << int(state);
        EXPECT_EQ(r.m.Win, 50);
        EXPECT_FALSE(r.platform.Played(kGameOver));
    }
}

TEST(BonusMultPick, StartEndsTheGameKeepingTheWin) {
    BonusRig r(10, 120);
    r.SecondPhase(20);
    r.m.BonusMult[3] = 2;
    r.Tick(kEnter);
    EXPECT_EQ(r.m.GameState, gsWinWait);
    EXPECT_EQ(r.m.Win, 120);
    EXPECT_TRUE(r.platform.Played(kGameOver));
    EXPECT_TRUE(r.Stopped(kMusic));
    EXPECT_EQ(r.m.BonusMult[3], -1);
}

TEST(BonusMultPick, MultiplierOutcomes) {
    const struct {
        int32_t draw;
        bool takenBack;
        int32_t budget;
        int32_t mult, win;
        uint8_t animation;
    } cases[] = {
        {3, false, 100, 3, 100 + 40, gsBonusMultWin},   // prize 20 tripled
        {1, false, 100, 1, 100, gsBonusMultWin},        // won, nothing changes
        {3, true, 100, 0, 100 - 20, gsBonusMultLose},   // taken back
        {5, false, 10, 1, 100, gsBonusMultWin},         // 100 + 80 > 10 x 10: cut to 1
        {5, false, 18, 5, 180, gsBonusMultWin},         // exactly the budget
        {5, true, 10, 0, 80, gsBonusMultLose},
        {2, false, 0, 1, 100, gsBonusMultWin},          // budget spent in the first phase
    };
    for (const auto& c : cases) {
        BonusRig r(c.budget, 100);
        r.SecondPhase(20);
        r.m.RandSeed = MultSeed(c.draw, c.takenBack);
        r.Tick(kLines5);
        EXPECT_EQ(r.m.GameState, gsBonusMultOpen);
        EXPECT_EQ(r.m.BonusChosen, 2);
        EXPECT_EQ(r.m.BonusMult[2], c.mult) << c.draw << " budget " << c.budget;
        EXPECT_EQ(r.m.Win, c.win) << c.draw << " budget " << c.budget;
        EXPECT_EQ(r.m.AvailableMult, c.budget) << "the second phase spends nothing";
        r.RunWhile(gsBonusMultOpen);
        EXPECT_EQ(r.m.GameState, c.animation);
    }
}

TEST(BonusMultPick, APickedObjectCannotBePickedAgain) {
    BonusRig r(100, 100);
    r.SecondPhase(20);
    r.m.BonusMult[1] = 2;
    const uint32_t seed = r.m.RandSeed;
    r.Tick(kLines3);
    EXPECT_EQ(r.m.GameState, gsBonusMultPick);
    EXPECT_EQ(r.m.BonusMult[1], 2);
    Machine replay;
    replay.RandSeed = seed;
    Random(replay, 1);
    EXPECT_EQ(r.m.RandSeed, replay.RandSeed) << "no multiplier is drawn";
}

// The objects' animations in the second phase: frames on even ticks, from
// the frame at rest to the last won or lost frame, then back to the pick.
TEST(BonusMultAnimation, WonAndLostFrames) {
    const struct {
        int object;
        bool won;
        int32_t last;
        int ticks;  // from the pick to the return to state 23
    } cases[] = {
        {0, true, 26, 1 + 11 + 9},  // bottle: opens 18..22, wins 23..26
        {0, false, 27, 1 + 11 + 3},
        {1, true, 39, 1 + 1 + 19},  // pan 31..39
        {1, false, 48, 1 + 1 + 19},  // 40..48
        {2, false, 69, 1 + 1 + 29},  // meat 56..69
        {3, true, 76, 1 + 1 + 9},
        {4, false, 91, 1 + 1 + 7},
    };
    for (const auto& c : cases) {
        BonusRig r(1000, 100);
        r.SecondPhase(20);
        r.m.RandSeed = MultSeed(2, !c.won);
        r.Tick(kPickKeys[c.object]);
        int ticks = 1;
        while (r.m.GameState != gsBonusMultPick && ticks < 100) {
            r.Tick();
            ++ticks;
        }
        EXPECT_EQ(r.m.BonusFrame[c.object], c.last) << c.object << (c.won ? " won" : " lost");
        EXPECT_EQ(ticks, c.ticks) << c.object << (c.won ? " won" : " lost");
    }
}

TEST(BonusEnd, AllMultipliersGivenEndsAtTick81WithoutTheEndSound) {
    BonusRig r(1000, 100);
    r.SecondPhase(20);
    for (int i = 0; i < 5; ++i) r.m.BonusMult[i] = 1;
    r.m.BonusMult[4] = -1;
    r.m.RandSeed = MultSeed(1, false);
    r.Tick(kLines9);
    while (r.m.GameState != gsBonusMultPick) r.Tick();
    r.Ticks(5);
    r.Tick(kEnter);
    EXPECT_EQ(r.m.GameState, gsBonusMultPick) << "Start no longer counts";
    EXPECT_EQ(r.RunWhile(gsBonusMultPick), 82 - 6) << "t = 0..81";
    EXPECT_EQ(r.m.GameState, gsWinWait);
    EXPECT_TRUE(r.Stopped(kMusic));
    EXPECT_FALSE(r.platform.Played(kGameOver));
}

TEST(BonusEnd, EverythingTakenBackReturnsToIdle) {
    BonusRig r(1000, 100);  // no line win: the five prizes make the whole win
    r.SecondPhase(20);
    for (int i = 0; i < 5; ++i) {
        r.m.RandSeed = MultSeed(10, true);
        r.Tick(kPickKeys[i]);
        ASSERT_EQ(r.m.BonusMult[i], 0);
        while (r.m.GameState != gsBonusMultPick) r.Tick();
    }
    EXPECT_EQ(r.m.Win, 0);
    r.RunWhile(gsBonusMultPick);
    EXPECT_EQ(r.m.GameState, gsIdle);
}

}  // namespace
}  // namespace korvath::test
