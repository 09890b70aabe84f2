// The state dispatch: every state code reaches its screen, other codes run
// nothing.
#include <gtest/gtest.h>

#include "machine/Dispatch.h"
#include "shell/Trace.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath {
namespace {

std::vector<test::DrawCall> Drawn(uint8_t state) {
    test::RecordingPlatform platform;
    Machine m;
    m.Form1 = &platform;
    m.GameState = m.PrevGameState = state;
    m.StateTicks = 5;
    RunStateDrawing(m);
    return platform.draws;
}

bool Uses(const std::vector<test::DrawCall>& draws, ImageList list, int first = 0, int last = 1000) {
    for (const test::DrawCall& d : draws)
        if (d.list == list && d.index >= first && d.index <= last) return true;
    return false;
}

TEST(DispatchTest, EveryStateDrawsItsOwnScreen) {
    enum Screen { Reels, Cards, Bonus, Crazy, Help };
    struct Case {
        std::vector<uint8_t> states;
        Screen screen;
    };
    const Case cases[] = {
        {{gsIdle, gsSpin, gsWinShow, gsWinWait, gsCollect, gsBonusScatter, gsFreeScatter, gsFreeGamesEnd, gsPayout,
          gsService},
         Reels},
        {{gsCardDeal, gsCardChoice, gsCardReveal, gsCardWin, gsCardLose, gsCardDraw, gsCardReplace}, Cards},
        {{gsBonusIntro, gsBonusPick, gsBonusOpen, gsBonusMultPick, gsBonusMultOpen, gsBonusMultWin, gsBonusMultLose},
         Bonus},
        {{gsSuperWin, gsSuperWinDigit, gsAttract}, Crazy},
        {{gsHelp}, Help},
    };
    for (const Case& c : cases) {
        for (uint8_t state : c.states) {
            const std::vector<test::DrawCall> d = Drawn(state);
            const bool reels = Uses(d, ImageList::Reels, 0, 0) && (Uses(d, ImageList::Items) || Uses(d, ImageList::LineNum));
            const bool cards = Uses(d, ImageList::Card);
            const bool bonus = Uses(d, ImageList::Bonus);
            const bool crazy = Uses(d, ImageList::Crazy);
            const bool help = Uses(d, ImageList::More, 8, 13);  // the help pages
            const bool want[] = {reels, cards, bonus, crazy, help};
            for (int screen = Reels; screen <= Help; ++screen)
                EXPECT_EQ(want[screen], screen == c.screen) << "state " << int{state} << ", screen " << screen;
        }
    }
}

TEST(DispatchTest, CodesOutsideTheTableRunNothing) {
    for (int code : {0, 9, 17, 19, 27, 29, 32, 39, 41, 49, 51, 59, 61, 99, 101, 255}) {
        test::RecordingPlatform platform;
        Machine m;
        m.Form1 = &platform;
        m.GameState = m.PrevGameState = static_cast<uint8_t>(code);
        m.BtnStart = m.BtnHelp = true;
        m.Credit = 5000;
        const std::string before = TraceWriter::Format(0, m, {});
        RunStateLogic(m);
        RunStateDrawing(m);
        EXPECT_EQ(TraceWriter::Format(0, m, {}), before) << code;
        EXPECT_TRUE(platform.draws.empty() && platform.sounds.empty()) << code;
    }
}

}  // namespace
}  // namespace korvath
