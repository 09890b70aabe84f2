// The super win: the reveal press by press and its drawing, digits
// circling and shaking over the flying devil.
#include <gtest/gtest.h>

#include "features/vHell.h"
#include "math/ReelsMath.h"
#include "tests/features/Rig.h"

namespace korvath::test {
namespace {

constexpr int kTune = 34;
constexpr int kReveal = 35;

struct SuperWinRig : Rig {
    explicit SuperWinRig(int32_t amount) {
        m.SuperWin = amount;
        m.SuperWinDigits = 0;
        Enter(gsSuperWin);
    }
    // Presses Start once state 30 accepts it and plays the reveal through.
    void Reveal() {
        while (m.StateTicks <= 10) Tick();
        Tick(kEnter);
        ASSERT_EQ(m.GameState, gsSuperWinDigit);
        EXPECT_EQ(RunWhile(gsSuperWinDigit), 18) << "state 31 lasts 18 ticks";
    }
    std::vector<DrawCall> Digits() const {
        std::vector<DrawCall> out;
        for (const DrawCall& d : DrawsOf(ImageList::Fonts))
            if (d.index >= 30) out.push_back(d);
        return out;
    }
};

TEST(SuperWin, TwoHundredFiftyTakesFourPresses) {
    SuperWinRig r(250);
    r.Tick();
    EXPECT_TRUE(r.platform.Played(kTune));
    const int32_t shown[3] = {1, 2, 3};
    for (int32_t digits : shown) {
        r.Reveal();
        EXPECT_EQ(r.m.GameState, gsSuperWin);
        EXPECT_EQ(r.m.SuperWinDigits, digits);
        EXPECT_TRUE(r.Digits().empty()) << "state 30 begins with the flash";
        r.Tick();
        EXPECT_EQ(r.Digits().size(), size_t(digits)) << "the revealed digits, shaken";
    }
    EXPECT_EQ(r.m.Win, 0);
    r.Reveal();
    EXPECT_EQ(r.m.GameState, gsCollect);
    EXPECT_EQ(r.m.Win, 250);
    EXPECT_TRUE(r.Stopped(kTune));
}

TEST(SuperWin, EarlyStartAndStartDuringTheRevealAreIgnored) {
    SuperWinRig r(20);
    for (int t = 0; t <= 10; ++t) {
        r.Tick(kEnter);
        ASSERT_EQ(r.m.GameState, gsSuperWin) << "t = " << t;
    }
    r.Tick(kEnter);  // t = 11
    ASSERT_EQ(r.m.GameState, gsSuperWinDigit);
    r.Tick();
    EXPECT_TRUE(r.platform.Played(kReveal));
    for (int t = 1; t <= 16; ++t) r.Tick(kEnter);
    EXPECT_EQ(r.m.SuperWinDigits, 0);
    r.Tick(kEnter);  // t = 17
    EXPECT_EQ(r.m.SuperWinDigits, 1);
    EXPECT_EQ(r.m.GameState, gsSuperWin);
    r.Tick();
    EXPECT_TRUE(r.platform.Played(kTune)) << "the tune restarts at every entry";
}

TEST(SuperWinScreen, FlashesOnEvenTicksOfTheFirst16) {
    for (uint16_t s : {0, 2, 14}) {
        SuperWinRig r(250);
        r.m.StateTicks = s;
        r.m.SuperWinDigits = 2;
        DrawSuperWinScreen(r.m);
        ASSERT_EQ(r.platform.draws.size(), 1u) << s;
        EXPECT_EQ(r.platform.draws[0], (DrawCall{ImageList::Crazy, 7, 0, 0}));
    }
}

// On odd ticks of the flash the number shakes: two draws, x first.
TEST(SuperWinScreen, ShakesOnOddTicksOfTheFlash) {
    for (uint16_t s : {1, 15}) {
        SuperWinRig r(250);
        r.m.StateTicks = s;
        r.m.AnimTicks = 0;
        r.m.SuperWinDigits = 1;
        r.m.RandSeed = 4242;
        Machine replay = r.m;
        const int x = 310 + int(Random(replay, 20)) - 20;
        const int y = 290 + int(Random(replay, 20));
        DrawSuperWinScreen(r.m);
        EXPECT_EQ(r.m.RandSeed, replay.RandSeed) << "exactly two draws";
        EXPECT_EQ(r.platform.draws[0], (DrawCall{ImageList::Crazy, 8, 0, 0}));
        // Digit '2' at angle 400 = 40 degrees: +12, +10.
        EXPECT_EQ(r.Digits(), (std::vector<DrawCall>{{ImageList::Fonts, 32, x + 12, y + 10}}));
    }
}

TEST(SuperWinScreen, SteadyDigitsCircleAroundTheCentre) {
    SuperWinRig r(250);
    r.m.StateTicks = 16;
    r.m.AnimTicks = 0;
    r.m.SuperWinDigits = 2;
    const uint32_t seed = r.m.RandSeed;
    DrawSuperWinScreen(r.m);
    EXPECT_EQ(r.m.RandSeed, seed) << "no draws once the flash is over";
    EXPECT_EQ(r.Digits(), (std::vector<DrawCall>{{ImageList::Fonts, 32, 292, 310}, {ImageList::Fonts, 35, 322, 315}}));
    // The devil at clock 0.
    EXPECT_TRUE(r.platform.Drew(ImageList::Crazy, 0, 289, 146));
    EXPECT_TRUE(r.platform.Drew(ImageList::Crazy, 6, 301, 242));
    EXPECT_EQ(r.platform.draws[0], (DrawCall{ImageList::Crazy, 8, 0, 0}));
}

TEST(SuperWinScreen, ThirdDigitAndLaterClock) {
    SuperWinRig r(250);
    r.m.StateTicks = 100;
    r.m.AnimTicks = 47;
    r.m.SuperWinDigits = 3;
    DrawSuperWinScreen(r.m);
    // x starts at 320 - 60; angles 228, 268 and 308 degrees.
    EXPECT_EQ(r.Digits(), (std::vector<DrawCall>{{ImageList::Fonts, 32, 260 - 11, 300 - 12},
                                                 {ImageList::Fonts, 35, 300 - 1, 300 - 16},
                                                 {ImageList::Fonts, 30, 340 + 9, 300 - 13}}));
}

TEST(SuperWinScreen, NoDigitBeforeTheFirstReveal) {
    SuperWinRig r(250);
    r.m.StateTicks = 20;
    DrawSuperWinScreen(r.m);
    EXPECT_TRUE(r.Digits().empty());
    EXPECT_EQ(r.platform.draws[0], (DrawCall{ImageList::Crazy, 8, 0, 0}));
}

}  // namespace
}  // namespace korvath::test
