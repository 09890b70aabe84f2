// The simulator plays the real machine: its figures must be repeatable and
// must agree with what the machine's rules allow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/SharedCombTable.h"
#include "tools/sim/Report.h"
#include "tools/sim/Simulation.h"

namespace korvath::sim {
namespace {

std::shared_ptr<const CombTableData> Table() { return test::SharedCombTable(); }

// The JSON without the timing figures, which differ from run to run.
std::string Figures(const ParSheet& s, const SimOptions& o) {
    std::string json = FormatJson(s, o);
    json.erase(json.find("\"seconds\""));
    return json;
}

TEST(Simulator, FixedSeedRunIsRepeatableWhateverTheThreads) {
    SimOptions o;
    o.Games = 3000;
    o.Lanes = 3;
    o.Seed = 77;
    o.Player.Double = DoubleRule::Once;
    o.Threads = 1;
    const std::string once = Figures(Simulate(o, Table()), o);
    o.Threads = 3;
    const std::string again = Figures(Simulate(o, Table()), o);
    EXPECT_EQ(once, again);
    o.Seed = 78;
    EXPECT_NE(once, Figures(Simulate(o, Table()), o)) << "the seed must matter";
}

TEST(Simulator, PlaysExactlyTheGamesAskedFor) {
    SimOptions o;
    o.Games = 1001;
    o.Lanes = 4;
    const ParSheet s = Simulate(o, Table());
    EXPECT_EQ(s.PaidGames, 1001u);
    EXPECT_EQ(s.Staked, 1001 * 9 * 10) << "9 lines at 1 credit of 10 tenths";
    EXPECT_GE(s.Spins, s.PaidGames);
}

// One long run shared by the checks of the machine's mathematics.
const ParSheet& LongRun() {
    static const ParSheet sheet = [] {
        SimOptions o;
        o.Games = 60000;
        o.Lanes = 6;
        o.Seed = 2024;
        o.Player.Double = DoubleRule::Until;
        o.Player.DoubleLimit = 200;
        return Simulate(o, Table());
    }();
    return sheet;
}

TEST(Simulator, ReturnStaysWithinThePayoutControlBound) {
    const ParSheet& s = LongRun();
    // Every prize is allowed only while TotalOut + Store stays within 80 %
    // of TotalIn, and the double-up and the bank's super wins move money
    // between TotalOut and Store without changing their sum.
    EXPECT_LE(double(s.EndTotalOut + s.EndStore), 0.8 * double(s.EndTotalIn));
    const Interval stored = ReturnToPlayer(s, true);
    EXPECT_LE(stored.Value, 0.8);
    EXPECT_GT(stored.Value, 0.6) << "the control binds, so the machine pays close to its bound";
    const Interval paid = ReturnToPlayer(s, false);
    EXPECT_LE(paid.Value, stored.Value + 0.05);
    EXPECT_TRUE(paid.Known);
    EXPECT_LT(paid.Low, paid.Value);
    EXPECT_GT(paid.High, paid.Value);
}

TEST(Simulator, FeatureDecisionsFollowTheSpinStartRules) {
    const ParSheet& s = LongRun();
    EXPECT_GT(s.BonusDecided, 100u);
    EXPECT_GT(s.FreeDecided, 10u);
    EXPECT_LT(std::abs(FeatureZ(s.BonusDecided, s.BonusExpected, s.BonusExpectedVar)), 4.5);
    EXPECT_LT(std::abs(FeatureZ(s.FreeDecided, s.FreeExpected, s.FreeExpectedVar)), 4.5);
    // Most decided bonus games are played; a few fail to place three symbols.
    EXPECT_LE(s.BonusGames.Count, s.BonusDecided);
    EXPECT_GT(s.BonusGames.Count, s.BonusDecided * 8 / 10);
    EXPECT_GT(s.DoubleWon + s.DoubleLost + s.DoubleTied, 0u);
    EXPECT_GT(s.PrizesCancelled, 0u) << "the start-up win puts the machine above its bound at first";
}

TEST(Simulator, DoubleRulesParse) {
    struct Case {
        const char* text;
        bool ok;
        DoubleRule rule;
        int32_t limit;
    } cases[] = {
        {"never", true, DoubleRule::Never, 0}, {"once", true, DoubleRule::Once, 0},
        {"until:500", true, DoubleRule::Until, 500}, {"until:", false, DoubleRule::Never, 0},
        {"until:-3", false, DoubleRule::Never, 0}, {"until:12x", false, DoubleRule::Never, 0},
        {"always", false, DoubleRule::Never, 0},
    };
    for (const Case& c : cases) {
        PolicyOptions p;
        EXPECT_EQ(ParseDoubleRule(c.text, p), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(p.Double, c.rule) << c.text;
        EXPECT_EQ(p.DoubleLimit, c.limit) << c.text;
    }
}

}  // namespace
}  // namespace korvath::sim
