// The simulator's default play jumps over quiet ticks; --exact plays every
// tick. Both must be the same games: the same machine between games and the
// same par sheet, byte for byte, for every player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "math/ReelsMath.h"
#include "platform/HeadlessPlatform.h"
#include "machine/Form.h"
#include "state/StateFile.h"
#include "tests/support/SharedCombTable.h"
#include "math/ReelsMathDetail.h"
#include "tools/sim/FastForward.h"
#include "tools/sim/TableShortcuts.h"
#include "tools/sim/Report.h"
#include "tools/sim/Simulation.h"

namespace korvath::sim {
namespace {

std::shared_ptr<const CombTableData> Table() { return test::SharedCombTable(); }

struct Player {
    const char* Name;
    PolicyOptions Options;
};

// Every rule of the double-up, few and many lines, small and large bets.
std::vector<Player> Players() {
    return {
        {"never 9x1", {9, 1, DoubleRule::Never, 0}},
        {"once 9x1", {9, 1, DoubleRule::Once, 0}},
        {"until:400 5x4", {5, 4, DoubleRule::Until, 400}},
        {"until:1000000 1x20", {1, 20, DoubleRule::Until, 1000000}},
        {"once 3x2", {3, 2, DoubleRule::Once, 0}},
        {"never 7x20", {7, 20, DoubleRule::Never, 0}},
    };
}

// Paid games per player; KORVATH_FAST_PROOF_GAMES asks for more.
uint64_t GamesPerPlayer(uint64_t fallback) {
    if (const char* v = std::getenv("KORVATH_FAST_PROOF_GAMES")) return std::strtoull(v, nullptr, 10);
    return fallback;
}

// Ticks of the lockstep run per player; KORVATH_FAST_PROOF_TICKS asks for more.
uint64_t TicksPerPlayer(uint64_t fallback) {
    if (const char* v = std::getenv("KORVATH_FAST_PROOF_TICKS")) return std::strtoull(v, nullptr, 10);
    return fallback;
}

uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (const uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The machine's saved state at every settled moment of a lane's run, and
// the lane's par sheet without its timing.
struct Run {
    std::vector<uint64_t> States;
    std::vector<uint8_t> Captured;  // the whole state at index `capture`
    std::string Figures;
};

Run PlayBothWay(const Player& p, uint64_t games, uint32_t seed, bool exact, size_t capture = SIZE_MAX) {
    SimOptions o;
    o.Player = p.Options;
    o.Exact = exact;
    o.Games = games;
    o.Lanes = 1;
    o.Seed = seed;
    Run run;
    o.Settled = [&](const Machine& m) {
        std::vector<uint8_t> bytes = EncodeMachineState(m);
        if (run.States.size() == capture) run.Captured = bytes;
        run.States.push_back(Fingerprint(bytes));
    };
    const ParSheet s = PlayLane(games, seed, o, Table());
    run.Figures = FormatJson(s, o);
    run.Figures.erase(run.Figures.find("\"seconds\""));
    return run;
}

// The fields of two saved states that differ, for the failure message.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Machine x, y;
    std::string error;
    if (!DecodeMachineState(a, x, error) || !DecodeMachineState(b, y, error)) return "undecodable: " + error;
    std::string out;
    auto field = [&](const char* name, int64_t u, int64_t v) {
        if (u != v) out += std::string(name) + " " + std::to_string(u) + " vs " + std::to_string(v) + "; ";
    };
    field("GameState", x.GameState, y.GameState);
    field("StateTicks", x.StateTicks, y.StateTicks);
    field("RandSeed", x.RandSeed, y.RandSeed);
    field("Credit", x.Credit, y.Credit);
    field("Win", x.Win, y.Win);
    field("TotalIn", x.TotalIn, y.TotalIn);
    field("TotalOut", x.TotalOut, y.TotalOut);
    field("Store", x.Store, y.Store);
    field("FreeGames", x.FreeGames, y.FreeGames);
    return out.empty() ? "other fields" : out;
}

void ExpectSameGames(const Player& p, uint64_t games, uint32_t seed) {
    SCOPED_TRACE(p.Name);
    const Run exact = PlayBothWay(p, games, seed, true);
    const Run fast = PlayBothWay(p, games, seed, false);
    ASSERT_GT(exact.States.size(), games) << "a settled moment before every paid game and one at the end";
    size_t first = 0;
    while (first < exact.States.size() && first < fast.States.size() && exact.States[first] == fast.States[first])
        ++first;
    if (first < exact.States.size() || first < fast.States.size()) {
        const std::string detail = first < exact.States.size() && first < fast.States.size()
                                       ? Difference(PlayBothWay(p, games, seed, true, first).Captured,
                                                    PlayBothWay(p, games, seed, false, first).Captured)
                                       : "one run has more settled moments";
        FAIL() << "the machines part at settled moment " << first << " of " << exact.States.size() << ": "
               << detail;
    }
    EXPECT_EQ(exact.Figures, fast.Figures);
}

TEST(FastForward, PlaysTheSameGamesAsEveryTickForEveryPlayer) {
    const uint64_t games = GamesPerPlayer(40000);
    uint32_t seed = 11;
    for (const Player& p : Players()) ExpectSameGames(p, games, seed++);
}

// The proof in the large: many machines, every player, the whole par sheet.
TEST(FastForward, ShardedRunGivesTheSameParSheet) {
    for (const Player& p : Players()) {
        SCOPED_TRACE(p.Name);
        SimOptions o;
        o.Player = p.Options;
        o.Games = GamesPerPlayer(40000);
        o.Lanes = 4;
        o.Seed = 500;
        o.Exact = true;
        std::string exact = FormatJson(Simulate(o, Table()), o);
        o.Exact = false;
        std::string fast = FormatJson(Simulate(o, Table()), o);
        exact.erase(exact.find("\"seconds\""));
        fast.erase(fast.find("\"seconds\""));
        EXPECT_EQ(exact, fast);
    }
}

// A machine as the simulator starts it, the game.ini defaults.
Machine Started(NullPlatform& platform, uint32_t seed) {
    Machine m;
    m.Form1 = &platform;
    m.CombTable = Table();
    StartupOptions startup;
    startup.IniPath = "/dev/null";
    startup.Seed = seed;
    FormCreate(m, startup);
    return m;
}

// A machine that jumps and takes the shortcuts stays the same as one that
// plays every tick by the frame loop, after every jump and every tick, including with the slow reel start the simulator's game.ini
// never asks for.
TEST(FastForward, EveryJumpEqualsItsTicks) {
    // The states in which a jump did more than move the clocks: a closed
    // form played (a count step, a card or frame moved, a win line shown).
    std::set<int> closedForms;
    const uint64_t ticks = TicksPerPlayer(300000);
    for (const bool quickReels : {true, false}) {
        for (const Player& p : Players()) {
            SCOPED_TRACE(std::string(p.Name) + (quickReels ? "" : ", slow reel start"));
            NullPlatform platform;
            Machine m = Started(platform, 99);  // every tick by the frame loop
            m.QuickReelsStart = quickReels;
            Machine fast = m;  // jumps and shortcuts
            fast.Shortcuts = &TableShortcuts::Get();
            Policy policy(p.Options);
            uint64_t jumps = 0, jumped = 0;
            for (uint64_t tick = 0; tick < ticks;) {
                const Key key = policy.Next(m);
                Machine clocksOnly = fast;
                const uint8_t state = fast.GameState;
                const uint32_t quiet = key.Code == 0 ? FastForward(fast, policy.SilentTicks(fast)) : 0;
                if (quiet > 0) {
                    SkipTicks(clocksOnly, quiet);
                    if (EncodeMachineState(clocksOnly) != EncodeMachineState(fast)) closedForms.insert(state);
                    for (uint32_t i = 0; i < quiet; ++i) {
                        if (i > 0) {
                            ASSERT_EQ(policy.Next(m).Code, 0) << "the player pressed a key in a silent stretch";
                        }
                        DXTimer1Timer(m);
                    }
                    ++jumps;
                    jumped += quiet;
                    tick += quiet;
                } else {
                    if (key.Code != 0) FormKeyDown(m, key.Code, key.Shift);
                    if (key.Code != 0) FormKeyDown(fast, key.Code, key.Shift);
                    DXTimer1Timer(m);
                    DXTimer1Timer(fast);
                    ++tick;
                }
                ASSERT_EQ(EncodeMachineState(fast), EncodeMachineState(m))
                    << "after tick " << tick << " in state " << int(m.GameState) << (quiet ? ", a jump of " : ", ")
                    << quiet;
            }
            EXPECT_GT(jumps, 1000u);
            EXPECT_GT(jumped, 100000u) << "most ticks are quiet";
        }
    }
    // Every closed form was played and compared above.
    for (const int state : {gsCollect, gsFreeGamesEnd, gsBonusScatter, gsCardDeal, gsCardReveal, gsCardWin, gsCardLose,
                            gsCardDraw, gsBonusIntro, gsBonusOpen, gsBonusMultOpen, gsBonusMultWin, gsBonusMultLose})
        EXPECT_TRUE(closedForms.count(state)) << "no jump in state " << state << " played its closed form";
}

// The collect's first tick puts the win on the credit meter in the jump.
// A credit it takes over the limit is the frame loop's to clear on the
// next tick, so the jump ends after that first tick; at the limit it goes
// on counting.
TEST(FastForward, CollectJumpStopsForACreditOverTheLimit) {
    NullPlatform platform;
    Machine m = Started(platform, 5);
    m.GameState = m.PrevGameState = gsCollect;
    m.StateTicks = 0;
    m.Win = 500;
    const int32_t money = CreditsToMoney(m, m.Win);
    for (const int32_t over : {-money, 0, 1}) {
        SCOPED_TRACE(over);
        Machine ticked = m;
        ticked.Credit = kCreditLimit - money + over;
        Machine jumped = ticked;
        const uint32_t played = FastForward(jumped, 9);
        for (uint32_t i = 0; i < played; ++i) DXTimer1Timer(ticked);
        ASSERT_EQ(EncodeMachineState(jumped), EncodeMachineState(ticked));
        EXPECT_EQ(jumped.Win, 0);
        if (over > 0) {
            EXPECT_EQ(played, 1u);
            EXPECT_EQ(jumped.Credit, kCreditLimit + over);
            DXTimer1Timer(jumped);  // the frame loop clears it
            EXPECT_EQ(jumped.Credit, 0);
        } else {
            EXPECT_EQ(played, 9u);
            EXPECT_LT(jumped.DifferencePrize, 500) << "the count moved";
        }
    }
}

TEST(FastForward, JumpSeedIsTheGeneratorStepByStep) {
    Machine m;
    m.RandSeed = 0x9E3779B9u;
    const uint32_t start = m.RandSeed;
    for (uint64_t k = 1; k <= 70000; ++k) {
        Random(m, 1);
        if (k < 300 || k % 997 == 0 || k == 65536) {
            ASSERT_EQ(JumpSeed(start, k), m.RandSeed) << k << " steps";
        }
    }
    EXPECT_EQ(JumpSeed(start, 0), start);
    // A full period of 2^32 steps comes back.
    EXPECT_EQ(JumpSeed(start, uint64_t{1} << 32), start);
}

TEST(FastForward, PeriodRemainderIsTheRemainder) {
    // Every 16-bit clock with every period up to 32, and the 32-bit edges.
    for (uint32_t d = 1; d <= 32; ++d) {
        for (uint32_t n = 0; n < 65536; ++n) ASSERT_EQ(PeriodRemainder(n, d), n % d) << n << " % " << d;
        for (const uint32_t n : {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu, 0x10000u * d + 1})
            ASSERT_EQ(PeriodRemainder(n, d), n % d) << n << " % " << d;
    }
    // Beyond 32 it divides.
    for (const uint32_t d : {33u, 100u, 65535u}) EXPECT_EQ(PeriodRemainder(123456789u, d), 123456789u % d);
    EXPECT_EQ(PeriodRemainder(17, 0), 0u);
}

// Every line of symbols 0..10 gives the line evaluation's results, and
// every prize draw the draw's sum and generator.
TEST(FastForward, ShortcutsGiveTheMathematicsResults) {
    const TableShortcuts& t = TableShortcuts::Get();
    uint64_t paying = 0;
    for (uint32_t n = 0; n < 161051; ++n) {
        uint8_t c[5];
        for (uint32_t k = 0, rest = n; k < 5; ++k, rest /= 11) c[k] = static_cast<uint8_t>(rest % 11);
        for (const bool second : {false, true}) {
            const LineResult want = EvaluateCells(c, second), got = t.Line(c, second);
            ASSERT_TRUE(want.Kind == got.Kind && want.Symbol == got.Symbol && want.Start == got.Start &&
                        want.Count == got.Count)
                << "line " << int(c[0]) << int(c[1]) << int(c[2]) << int(c[3]) << int(c[4]) << (second ? " second" : "");
        }
        paying += t.Line(c, false).Kind > 0;
    }
    EXPECT_GT(paying, 1000u);

    // Whole screens, every number of lines: the same marks and win.
    Machine a, b;
    b.Shortcuts = &t;
    uint32_t r = 7;
    uint64_t won = 0;
    for (int i = 0; i < 200000; ++i) {
        for (int c = 0; c < 15; ++c) {
            r = r * 134775813u + 1u;
            // Mostly 0..8, now and then a 9 or a 10.
            a.Screen[c] = b.Screen[c] = static_cast<uint8_t>((uint64_t{r} * 10) >> 32 == 9 ? 9 + (r & 1) : (uint64_t{r} * 9) >> 32);
        }
        a.Lines = b.Lines = 1 + i % 9;
        MarkWins(a);
        MarkWins(b);
        ASSERT_EQ(std::vector<uint8_t>(a.WinCells, a.WinCells + 15), std::vector<uint8_t>(b.WinCells, b.WinCells + 15));
        ASSERT_EQ(std::vector<uint8_t>(a.WinLines, a.WinLines + 9), std::vector<uint8_t>(b.WinLines, b.WinLines + 9));
        ASSERT_EQ(ScreenWin(a), ScreenWin(b));
        won += ScreenWin(a) > 0;
    }
    EXPECT_GT(won, 10000u);

    Machine m;
    m.TotalIn = 1000000000;  // payout control lets every prize stand
    m.TotalOut = 0;
    m.Store = 0;
    uint32_t seed = 12345;
    uint64_t prizes = 0;
    for (int i = 0; i < 20000; ++i) {
        m.Lines = 1 + i % 40;  // past the table's passes too
        seed = seed * 2654435761u + 7u;
        m.RandSeed = seed;
        m.Shortcuts = nullptr;
        const int32_t want = DrawPrize(m, 1);
        const int32_t wantDrawn = m.DrawnPrize;
        const uint32_t wantSeed = m.RandSeed;
        m.RandSeed = seed;
        m.Shortcuts = &t;
        ASSERT_EQ(DrawPrize(m, 1), want) << "seed " << seed << ", " << m.Lines << " lines";
        ASSERT_EQ(m.RandSeed, wantSeed) << "seed " << seed << ", " << m.Lines << " lines";
        prizes += want > 0;
        // Every vector pass the processor runs draws the same sum.
        using K = TableShortcuts::DrawKernel;
        for (const K kernel : {K::Plain, K::Avx2}) {
            if (!TableShortcuts::Runs(kernel)) continue;
            uint32_t s = seed;
            ASSERT_EQ(WrapMul(t.PrizeSumBy(kernel, s, m.Lines + 1), m.BetPerLine), wantDrawn)
                << "kernel " << int(kernel) << ", seed " << seed;
            ASSERT_EQ(s, wantSeed) << "kernel " << int(kernel) << ", seed " << seed;
        }
    }
    EXPECT_GT(prizes, 1000u);
}

}  // namespace
}  // namespace korvath::sim
