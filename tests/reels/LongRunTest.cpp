// A long game through the frame loop with a scripted player: every state of
// the reels game is reached, every feature hands back to it, and the
// machine's figures stay within their ranges on every tick.
#include <random>
#include <set>

#include "core/StateRoutines.h"
#include "tests/reels/ReelsFixture.h"

namespace korvath::test {
namespace {

class LongRun : public ReelsMachine {
protected:
    std::mt19937 dice{7};
    int64_t tick = 0;

    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(dice) < percent; }
    uint16_t AnyChoiceKey() {
        static constexpr uint16_t keys[] = {kLines1, kLines3, kLines5, kLines7, kLines9, kEnter, kBet};
        return keys[std::uniform_int_distribution<int>(0, 6)(dice)];
    }

    // The attendant's visit: the service screen, then a payout, then the
    // machine left alone without credit until attract mode has run a while.
    int attendant = 0;  // step of the visit, 0: none under way
    int64_t stepTick = 0;
    void Attendant() {
        const int64_t since = tick - stepTick;
        auto next = [&] {
            ++attendant;
            stepTick = tick;
        };
        switch (attendant) {
        case 1: Press(kHelp, kAlt); next(); break;
        case 2: if (since > 30) { Press(kHelp); next(); } break;
        case 3: if (m.GameState == gsIdle && since > 5) { Press(kPayout); next(); } break;
        case 4: if (since > 40) { Press(kAltKey, kAlt); next(); } break;
        case 5: if (since > 700) { Press(kLines1); attendant = 0; } break;
        }
    }

    // The player: keeps some credit, plays nine lines at a few credits per
    // line, collects most wins and risks some, picks at random in the
    // features, looks at the help now and then.
    void Player() {
        const uint16_t t = m.StateTicks;
        switch (m.GameState) {
        case gsIdle:
            if (m.FreeGames > 0) return;
            if (m.Credit < 3000) return Press(kBill);
            if (m.Lines != 9) return Press(kLines9);
            if (m.BetPerLine != 5 && t % 3 == 1) return Press(kBet);
            if (t == 20 && Chance(2)) return Press(kHelp);
            if (t > 25) Press(kEnter);
            return;
        case gsWinWait:
            if (t == 5) Press(Chance(25) ? kBet : kEnter);
            return;
        case gsHelp:
            if (t == 40) Press(kBet);
            if (t == 80) Press(kHelp);
            return;
        case gsSuperWin:
        case gsSuperWinDigit:
            if (t % 40 == 39) Press(kEnter);
            return;
        default:
            if (m.GameState >= gsCardDeal && t % 30 == 29) Press(AnyChoiceKey());
        }
    }

    void CheckRanges() {
        ASSERT_GE(m.Credit, 0);
        ASSERT_TRUE(m.Lines == 0 || m.Lines % 2 == 1) << m.Lines;
        ASSERT_LE(m.Lines, 9);
        ASSERT_GE(m.BetPerLine, 1);
        ASSERT_LE(m.BetPerLine, 20);
        ASSERT_GE(m.FreeGames, 0);
        ASSERT_GE(m.FreeGamesWin, 0);
        ASSERT_GE(m.CurrentLine, -1);
        ASSERT_LT(m.CurrentLine, 9);
        ASSERT_GE(m.DifferencePrize, 0);
        for (const uint8_t s : m.Screen) ASSERT_LE(s, 10);
    }
};

TEST_F(LongRun, EveryStateOfTheReelsGameIsReachedAndEveryFeatureComesBack) {
    const std::set<int> reelsStates = {gsIdle,      gsSpin,         gsWinShow, gsWinWait, gsCollect, gsBonusScatter,
                                       gsFreeScatter, gsFreeGamesEnd, gsAttract, gsPayout,  gsService};
    const std::set<int> features = {gsCardDeal, gsBonusIntro, gsSuperWin, gsHelp};
    std::set<int> seen;
    std::set<int> returnedFrom;  // features that handed back to the reels game
    int feature = 0;
    int64_t inState = 0;
    for (tick = 0; tick < 3000000; ++tick) {
        if (tick % 40000 == 20000 && attendant == 0) attendant = 1;
        const bool attendantHere = attendant > 1 || (attendant == 1 && m.GameState == gsIdle && m.FreeGames == 0);
        if (attendantHere)
            Attendant();
        else
            Player();
        const uint8_t before = m.GameState;
        Tick();
        CheckRanges();
        if (HasFatalFailure()) return;
        seen.insert(m.GameState);
        if (features.count(m.GameState) && !features.count(before)) feature = m.GameState;
        if (feature && m.GameState <= gsFreeGamesEnd) {
            returnedFrom.insert(feature);
            feature = 0;
        }
        inState = m.GameState == before ? inState + 1 : 0;
        ASSERT_LT(inState, 5000) << "stuck in state " << int(m.GameState) << " tick " << tick << " t " << m.StateTicks << " attendant " << attendant;
        bool done = returnedFrom == features;
        for (const int s : reelsStates) done = done && seen.count(s);
        if (done) break;
    }
    for (const int s : reelsStates) EXPECT_TRUE(seen.count(s)) << "state " << s << " never reached";
    for (const int f : features) EXPECT_TRUE(returnedFrom.count(f)) << "feature " << f << " never came back";
    RecordProperty("ticks", std::to_string(tick));
}

}  // namespace
}  // namespace korvath::test
