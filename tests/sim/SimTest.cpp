// The simulator plays the real machine: its figures must be repeatable and
// must agree with what the machine's rules allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "tests/sim/XmlCheck.h"
#include "tests/support/SharedCombTable.h"
#include "tools/sim/Report.h"
#include "tools/sim/Shard.h"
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
    EXPECT_LT(std::abs(FeatureZ(s.BonusDecided, s.BonusExpected(), s.BonusExpectedVar())), 4.5);
    EXPECT_LT(std::abs(FeatureZ(s.FreeDecided, s.FreeExpected(), s.FreeExpectedVar())), 4.5);
    // Most decided bonus games are played; a few fail to place three symbols.
    EXPECT_LE(s.BonusGames.Count, s.BonusDecided);
    EXPECT_GT(s.BonusGames.Count, s.BonusDecided * 8 / 10);
    EXPECT_GT(s.DoubleWon + s.DoubleLost + s.DoubleTied, 0u);
    EXPECT_GT(s.PrizesCancelled, 0u) << "the start-up win puts the machine above its bound at first";
}

TEST(Simulator, ReturnBySourceAddsUpToTheReturn) {
    const ParSheet& s = LongRun();
    EXPECT_EQ(s.Unattributed, 0) << "every payment the machine made has a source";
    double sum = 0;
    for (const Contribution& c : Contributions(s, false)) sum += c.Share;
    EXPECT_NEAR(sum, ReturnToPlayer(s, false).Value, 1e-12);
    double withStore = 0;
    for (const Contribution& c : Contributions(s, true)) withStore += c.Share;
    EXPECT_NEAR(withStore, ReturnToPlayer(s, true).Value, 1e-12);
    EXPECT_NE(s.FromDoubleUp, 0) << "this player risks its wins";
    EXPECT_GT(s.FromLines, 0);
    EXPECT_GT(s.FromBonus, 0);
    EXPECT_GT(s.FromFreeGames, 0);
    EXPECT_GT(s.FromSuperWinBank + s.FromSuperWinPrize, 0);

    SimOptions o;
    o.Games = 4000;
    o.Lanes = 2;
    const ParSheet never = Simulate(o, Table());
    EXPECT_EQ(never.FromDoubleUp, 0) << "a player who never risks gains nothing from the double-up";
    EXPECT_EQ(never.Unattributed, 0);
}

TEST(Simulator, WinDistributionAndConvergenceCoverEveryGame) {
    const ParSheet& s = LongRun();
    EXPECT_EQ(std::accumulate(std::begin(s.WinBands), std::end(s.WinBands), uint64_t{0}), s.PaidGames);
    EXPECT_EQ(s.WinBands[0], s.PaidGames - s.Hits);
    EXPECT_GT(s.WinBands[kWinBands - 3], 0u) << "wins of 50 to 100 total bets come in 60,000 games";
    // 6 machines of 10,000 games: checkpoints after 100 .. 5000 games each.
    EXPECT_EQ(s.Checkpoints[0].Games, 600u);
    EXPECT_EQ(s.Checkpoints[5].Games, 30000u);
    EXPECT_EQ(s.Checkpoints[6].Games, 60000u);
    EXPECT_EQ(s.Checkpoints[6].Staked, s.Staked);
    EXPECT_EQ(s.Checkpoints[6].Returned, s.Returned);
    EXPECT_EQ(s.Checkpoints[7].Games, 0u);
    // Volatility index of par sheets: 1.645 sd of the win per paid game.
    EXPECT_NEAR(VolatilityIndex(s), 1.645 * WinSdBets(s), 1e-12);
    EXPECT_GT(WinSdBets(s), 1.0);
}

TEST(Simulator, WinBandsInTotalBets) {
    const struct {
        int64_t win;
        int band;
    } cases[] = {{0, 0},  {1, 1},   {89, 1},   {90, 2},   {179, 2},   {180, 3},    {449, 3},   {450, 4},
                 {899, 4}, {900, 5}, {1800, 6}, {4500, 7}, {8999, 7}, {9000, 8}, {44999, 8}, {45000, 9},
                 {int64_t{1} << 40, 9}};
    for (const auto& c : cases) EXPECT_EQ(WinBand(c.win, 90), c.band) << c.win << " on a stake of 90";
}

// Plays the run as N shards, writes each as a shard file, reads them back
// and merges them.
ShardFile PlayShards(SimOptions o, int n, const ShardOrigin& origin, size_t* largestFile = nullptr) {
    std::vector<ShardFile> files;
    for (int k = n - 1; k >= 0; --k) {  // any order
        o.Shard = k;
        o.Shards = n;
        const std::string text = FormatShard(Simulate(o, Table()), o, origin);
        if (largestFile) *largestFile = std::max(*largestFile, text.size());
        files.push_back(ParseShard(text, "shard" + std::to_string(k + 1) + ".json"));
    }
    return MergeShards(files);
}

std::string TableFigures(const ParSheet& s, const SimOptions& o) {
    std::string t = FormatTable(s, o);
    t.erase(t.find("Speed:"));
    return t;
}

TEST(Shards, MergedShardsGiveTheUnsplitRunsReport) {
    SimOptions o;
    o.Games = 7 * 700 + 3;
    o.Lanes = 7;
    o.Seed = 4242;
    o.BatchGames = 250;
    o.Player.Double = DoubleRule::Until;
    o.Player.DoubleLimit = 150;
    const ParSheet whole = Simulate(o, Table());
    const ShardOrigin origin{"korvath-sim test", "0123"};
    for (int n : {1, 2, 3, 7}) {  // 2 and 3 do not divide the 7 machines
        size_t largest = 0;
        const ShardFile merged = PlayShards(o, n, origin, &largest);
        EXPECT_EQ(Figures(merged.Sheet, merged.Options), Figures(whole, o)) << n << " shards";
        EXPECT_EQ(TableFigures(merged.Sheet, merged.Options), TableFigures(whole, o)) << n << " shards";
        EXPECT_LT(largest, 16000u) << "shard files stay small";
    }
}

TEST(Shards, MergeRefusesShardsOfAnotherRunOrAnIncompleteSet) {
    SimOptions o;
    o.Games = 900;
    o.Lanes = 3;
    const ShardOrigin origin{"korvath-sim test", "0123"};
    auto shard = [&](int k, int n, SimOptions opt, ShardOrigin org) {
        opt.Shard = k - 1;
        opt.Shards = n;
        return ParseShard(FormatShard(Simulate(opt, Table()), opt, org), "s" + std::to_string(k) + ".json");
    };
    SimOptions otherSeed = o;
    otherSeed.Seed = 9;
    SimOptions otherBet = o;
    otherBet.Player.BetPerLine = 2;
    const ShardFile s1 = shard(1, 3, o, origin), s2 = shard(2, 3, o, origin), s3 = shard(3, 3, o, origin);
    const struct {
        const char* what;
        std::vector<ShardFile> files;
        const char* message;
    } cases[] = {
        {"missing", {s1, s3}, "shard 2 of 3 is missing"},
        {"two missing", {s3}, "shards 1, 2 of 3 are missing"},
        {"doubled", {s1, s2, s2, s3}, "shard 2 of 3 is given twice"},
        {"other seed", {s1, s2, shard(3, 3, otherSeed, origin)}, "different runs (seed 1 against 9)"},
        {"other bet", {s1, shard(2, 3, otherBet, origin), s3}, "different runs (bet_per_line 1 against 2)"},
        {"other split", {s1, s2, shard(3, 4, o, origin)}, "shard of 3 but s3.json of 4"},
        {"other program", {s1, s2, shard(3, 3, o, {"korvath-sim other", "0123"})}, "by korvath-sim other"},
        {"other table", {s1, s2, shard(3, 3, o, {"korvath-sim test", "4567"})}, "different combination tables"},
        {"none", {}, "no shard files"},
    };
    for (const auto& c : cases) {
        try {
            MergeShards(c.files);
            ADD_FAILURE() << c.what << ": merged";
        } catch (const ShardError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_EQ(MergeShards({s3, s1, s2}).Sheet.PaidGames, 900u);
}

TEST(Shards, ReadingRefusesFilesThatAreNotWholeShards) {
    SimOptions o;
    o.Games = 600;
    o.Lanes = 2;
    o.Shards = 2;
    const std::string good = FormatShard(Simulate(o, Table()), o, {"korvath-sim test", "0123"});
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    const struct {
        std::string text, message;
    } cases[] = {
        {good.substr(0, good.size() / 2), "not a korvath-sim shard file"},
        {"[1, 2]", "not a korvath-sim shard file"},
        {[] {
             std::string deep;
             for (int i = 0; i < 50000; ++i) deep += "{\"a\": ";
             return deep;
         }(),
         "nested more than 4 deep"},
        {replaced("\"paid_games\": 300", "\"paid_games\": 299"), "checksum of its figures does not match"},
        {replaced("\"returned\": ", "\"returned\": 1"), "checksum of its figures does not match"},
        {replaced("\"seed\": 1", "\"seed\": 2"), "checksum of its figures does not match"},
        {replaced("\"checksum\"", "\"check\""), "\"checksum\" is missing"},
        {replaced("\"hits\": ", "\"hats\": "), "\"figures.hits\" is missing"},
        {replaced("\"spins\": ", "\"spins\": -"), "\"figures.spins\" is -"},
        {replaced("korvath-sim shard 2", "korvath-sim shard 1"), "earlier korvath-sim, whose shard files carry no checksum"},
        {replaced("korvath-sim shard 2", "korvath-sim shard 0"), "another format"},
    };
    for (const auto& c : cases) {
        try {
            ParseShard(c.text, "x.json");
            ADD_FAILURE() << c.message << ": read";
        } catch (const ShardError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("x.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ParseShard(good, "x.json").Sheet.PaidGames, 300u);
}

// Figures edited and the checksum made again, as by someone who edits with
// care: each disagreement between the figures is still found.
void MoreReturned(ParSheet& s) {
    s.Returned += 5000000;
    s.Batches.Y += 5000000;
    s.BatchesStored.Y += 5000000;
    s.FromLines += 5000000;
}

TEST(Shards, EditedFiguresAreRefusedEvenWithTheirChecksumMadeAgain) {
    SimOptions o;
    o.Games = 1500;
    o.Lanes = 2;
    o.Shards = 2;
    o.BatchGames = 200;
    const ShardOrigin origin{"korvath-sim test", "0123"};
    const ParSheet good = Simulate(o, Table());
    ASSERT_GT(good.Hits, 0u);
    ASSERT_GT(good.LineWins[2][0].Count, 0u);
    const struct {
        const char* what;
        std::function<void(ParSheet&)> edit;
        const char* message;
    } cases[] = {
        {"returned + 5,000,000", [](ParSheet& s) { s.Returned += 5000000; }, "the batches' returns"},
        {"returned = -5", [](ParSheet& s) { s.Returned = -5; }, "the batches' returns"},
        {"returned + 5,000,000 and its batches and a source", MoreReturned, "sums of squares of the batches"},
        {"the same, with the squares",
         [](ParSheet& s) {
             MoreReturned(s);
             s.Batches.YY *= 1000000;
             s.BatchesStored.YY *= 1000000;
             s.ReturnedSq *= 1000000;
         },
         "is more than"},
        {"a source", [](ParSheet& s) { s.FromBonus += 10; }, "the returns by source add up to"},
        {"hits + 1", [](ParSheet& s) { ++s.Hits; }, "do not add up to the paid games"},
        {"a game from band 0 to band 1",
         [](ParSheet& s) {
             --s.WinBands[0];
             ++s.WinBands[1];
         },
         "do not add up to the paid games"},
        {"a win band + 1", [](ParSheet& s) { ++s.WinBands[3]; }, "the win bands hold"},
        {"returned_sq = 0", [](ParSheet& s) { s.ReturnedSq = 0; }, "returned_sq 0 is not a sum of squares"},
        {"largest win x 10", [](ParSheet& s) { s.LargestWin *= 10; }, "largest win"},
        {"largest win = -1", [](ParSheet& s) { s.LargestWin = -1; }, "largest win -1"},
        {"staked = -1", [](ParSheet& s) { s.Staked = -1; }, "staked -1"},
        {"a batch more", [](ParSheet& s) { ++s.Batches.N; }, "the batches are"},
        {"a free spin more", [](ParSheet& s) { ++s.FreeSpins; }, "not paid_games + free_spins"},
        {"a line pay", [](ParSheet& s) { s.LineWins[2][0].Max = 3; }, "line wins of symbol 2 x3"},
        {"a line sum", [](ParSheet& s) { s.LineWins[2][0].Sum = 1; }, "line wins of symbol 2 x3"},
        {"a feature case", [](ParSheet& s) { ++s.FeatureCases[0][0]; }, "feature cases count"},
        {"prizes cancelled", [](ParSheet& s) { s.PrizesCancelled = s.PrizesDrawn + 1; }, "more prizes"},
        {"a checkpoint", [](ParSheet& s) { ++s.Checkpoints[0].Games; }, "checkpoint 0"},
        {"a bonus tally", [](ParSheet& s) { s.BonusGames = Tally{0, 50, 50}; }, "bonus_games"},
        {"a double-up of a player who never doubles", [](ParSheet& s) { ++s.DoubleWon; }, "never doubles"},
    };
    for (const auto& c : cases) {
        ParSheet edited = good;
        c.edit(edited);
        try {
            ParseShard(FormatShard(edited, o, origin), "x.json");
            ADD_FAILURE() << c.what << ": read";
        } catch (const ShardError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("x.json: its figures do not agree ("), std::string::npos) << c.what << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.what << ": " << what;
            EXPECT_NE(what.find("play shard 1 of 2 again"), std::string::npos) << c.what << ": " << what;
        }
    }
    EXPECT_NO_THROW(ParseShard(FormatShard(good, o, origin), "x.json"));
}

TEST(Page, XmlCheckFindsTheFaultsOfBrokenSvg) {
    EXPECT_EQ(test::XmlProblem("<svg a=\"1\"><g><rect x='2'/></g>&amp;&#177;</svg>"), "");
    for (const char* bad : {"<svg><g></svg>", "<svg a=1></svg>", "<svg a=\"1\" a=\"2\"/>", "<svg>a & b</svg>",
                            "<svg>&nbsp;</svg>", "<svg></svg><svg/>", "<svg", "<svg x=\"<\"/>", "<svg><g></g>"})
        EXPECT_NE(test::XmlProblem(bad), "") << bad;
}

TEST(Page, IsSelfContainedWithWellFormedCharts) {
    const ParSheet& s = LongRun();
    SimOptions o;
    o.Games = 60000;
    o.Lanes = 6;
    o.Seed = 2024;
    o.Player.Double = DoubleRule::Until;
    o.Player.DoubleLimit = 200;
    const std::string page = FormatHtml(s, o);
    std::vector<std::string> labels;
    for (size_t at = 0; (at = page.find("<svg", at)) != std::string::npos;) {
        const size_t end = page.find("</svg>", at);
        ASSERT_NE(end, std::string::npos);
        const std::string svg = page.substr(at, end + 6 - at);
        EXPECT_EQ(test::XmlProblem(svg), "") << svg.substr(0, 200);
        const size_t label = svg.find("aria-label=\"");
        labels.push_back(svg.substr(label + 12, svg.find('"', label + 12) - label - 12));
        // Bars, a band or a curve: each chart draws more than its frame.
        EXPECT_GE(std::count(svg.begin(), svg.end(), '<'), 20) << labels.back();
        at = end;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"return by source", "win distribution", "convergence of the return"}));
    EXPECT_NE(page.find("<polygon fill=\"#b7d7f0\""), std::string::npos) << "the 95 % band";
    EXPECT_NE(page.find("<polyline fill=\"none\" stroke=\"#c0392b\""), std::string::npos) << "the return's curve";
    // Nothing is fetched: no script, no style sheet, font or picture from elsewhere.
    for (const char* fetch : {"<script", "<link", "<img", "@import", "@font-face", "url(http", "src="})
        EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
    size_t http = 0, namespaces = 0;
    for (size_t at = 0; (at = page.find("http", at)) != std::string::npos; ++at) ++http;
    for (size_t at = 0; (at = page.find("xmlns=\"http://www.w3.org/2000/svg\"", at)) != std::string::npos; ++at)
        ++namespaces;
    EXPECT_EQ(http, namespaces) << "the only addresses are the SVG namespace";
    for (const Contribution& c : Contributions(s, true)) EXPECT_NE(page.find(c.Name), std::string::npos) << c.Name;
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
