// The audit in the host loop: the meters agree with what a trace shows, the
// audit screens freeze the machine without a trace of their own, the meters
// and the log are kept in the state file, and a file of the earlier format
// is upgraded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audit/Audit.h"
#include "audit/Auditor.h"
#include "core/CashMeters.h"
#include "core/Ids.h"
#include "platform/Assets.h"
#include "shell/Headless.h"
#include "shell/Session.h"
#include "state/StateFile.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SharedCombTable.h"
#include "tests/support/TraceLines.h"

namespace korvath {
namespace {

namespace fs = std::filesystem;

using Dir = test::ScratchDir;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using test::Lines;
using test::Value;

// A headless run of the real program logic on the full table.
struct HeadlessRun {
    Dir dir;
    HeadlessOptions options;
    std::ostringstream err;
    explicit HeadlessRun(int64_t ticks, uint32_t seed = 11) {
        options.AssetData = std::make_shared<const Assets>();
        options.CombTable = test::SharedCombTable();
        options.IniPath = dir / "none.ini";
        options.TracePath = dir / "trace.jsonl";
        options.Seed = seed;
        options.Ticks = ticks;
        options.Err = &err;
    }
    int Go(const std::string& keys) {
        std::ofstream(dir / "keys.txt") << keys;
        options.KeysPath = dir / "keys.txt";
        return RunHeadless(options);
    }
    std::vector<std::string> Trace() { return Lines(Read(options.TracePath)); }
};

// A player leaning on the cabinet: bills, lines, bets, starts, the
// double-up, picks, the attendant and the service key, at random moments.
std::string PlayerScript(uint32_t seed, int64_t ticks) {
    struct Press {
        int key, shift, weight;
    };
    const Press presses[] = {{vkEnter, 0, 40}, {vkC, 0, 3}, {vk9, 0, 6}, {vk1, 0, 5}, {vk3, 0, 5},
                             {vk5, 0, 5},      {vk0, 0, 10}, {vkP, 0, 2},  {vkAlt, kShiftAlt, 4},
                             {vkH, kShiftAlt, 1}, {vkH, 0, 2}};
    int total = 0;
    for (const Press& p : presses) total += p.weight;
    std::mt19937 rng(seed);
    std::ostringstream s;
    for (int64_t t = 1; t <= ticks; ++t) {
        if (rng() % 7 != 0) continue;
        int pick = static_cast<int>(rng() % static_cast<uint32_t>(total));
        for (const Press& p : presses) {
            if (pick < p.weight) {
                s << t << ' ' << p.key << ' ' << p.shift << '\n';
                break;
            }
            pick -= p.weight;
        }
    }
    return s.str();
}

// The meters as anyone can derive them from a trace, by the rules the audit
// documents (docs/audit.md), written apart from the auditor.
MeterSet MetersFromTrace(const std::vector<std::string>& trace) {
    MeterSet m;
    auto add = [&](Meter meter, int64_t by) { m[meter] += static_cast<uint64_t>(by); };
    int64_t bonusBase = 0, stake = 0;
    for (size_t i = 1; i < trace.size(); ++i) {
        const std::string& b = trace[i - 1];
        const std::string& a = trace[i];
        const int64_t sb = Value(b, "GameState"), sa = Value(a, "GameState");
        const int64_t inB = Value(b, "TotalIn"), inA = Value(a, "TotalIn");
        const int64_t outB = Value(b, "TotalOut"), outA = Value(a, "TotalOut");
        const int64_t winB = Value(b, "Win"), winA = Value(a, "Win");
        if (inA != inB) {
            add(Meter::games_played, 1);
            add(Meter::coin_in, inA - inB);
        } else if (sb == gsIdle && (sa == gsSpin || sa == gsSuperWin)) {
            add(Meter::free_games_played, 1);
        }
        add(Meter::coin_out, outA - outB);
        if (a.find("[\"play\"," + std::to_string(sndBill) + "]") != std::string::npos) {
            add(Meter::bills_in_count, 1);
            add(Meter::bills_in_money, 100);
        }
        if (sb == gsPayout && sa == gsIdle && Value(a, "Credit") == 0 && Value(b, "Credit") > 0) {
            // The whole credits are handed out.
            constexpr int64_t kDenominations[5] = {5, 10, 20, 50, 100};
            const int64_t d = kDenominations[Value(b, "DenominationIndex")];
            add(Meter::attendant_payouts_count, 1);
            add(Meter::attendant_payouts_money, Value(b, "Credit") / d * d);
        }
        if (sb == gsCardChoice && sa == gsCardReveal) {
            add(Meter::double_up_rounds, 1);
            add(Meter::double_up_wagered, winA);
            stake = winA;
        }
        if (sb == gsCardReveal && sa == gsCardWin) add(Meter::double_up_won, 1), add(Meter::double_up_paid, 2 * stake);
        if (sb == gsCardReveal && sa == gsCardDraw) add(Meter::double_up_drawn, 1), add(Meter::double_up_paid, stake);
        if (sb == gsCardReveal && sa == gsCardLose) add(Meter::double_up_lost, 1);
        const bool bonusB = sb >= gsBonusIntro && sb <= gsBonusMultLose, bonusA = sa >= gsBonusIntro && sa <= gsBonusMultLose;
        if (!bonusB && bonusA) add(Meter::bonus_games, 1), bonusBase = winB;
        if (bonusB && !bonusA && winA > bonusBase) add(Meter::bonus_won, winA - bonusBase);
        if (sa == gsFreeScatter && Value(a, "FreeGames") > Value(b, "FreeGames")) add(Meter::free_game_series, 1);
        if (sb == gsFreeGamesEnd && sa == gsFreeGamesEnd && outA < outB) add(Meter::free_games_won, winA);
        const bool superB = sb == gsSuperWin || sb == gsSuperWinDigit, superA = sa == gsSuperWin || sa == gsSuperWinDigit;
        if (!superB && superA) add(Meter::super_wins, 1);
        if (superB && sa == gsCollect) add(Meter::super_win_paid, winA);
        if (sb != gsService && sa == gsService) add(Meter::service_opens, 1);
    }
    return m;
}

// A player who answers what each state asks for, now and then at random:
// spins, the double-up, the bonus picks, the attendant and the service key.
struct Player {
    std::mt19937 rng;
    explicit Player(uint32_t seed) : rng(seed) {}
    bool Chance(int percent) { return static_cast<int>(rng() % 100) < percent; }
    std::pair<uint16_t, uint8_t> Next(const Machine& m) {
        const uint16_t t = m.StateTicks;
        static constexpr uint16_t kPicks[] = {vk1, vk3, vk5, vk7, vk9};
        switch (m.GameState) {
            case gsIdle:
                if (t < 6 && m.Credit < 20000) return {vkC, 0};
                if (t == 6 && m.Lines != 9) return {vk9, 0};
                if (t == 7 && (m.BetPerLine < 5 || Chance(5))) return {vk0, 0};
                if (t == 9 && Chance(2)) return {vkP, 0};
                if (t == 9 && Chance(6)) return {vkH, kShiftAlt};
                if (t == 10) return {vkEnter, 0};
                return {0, 0};
            case gsWinWait:
                if (t == 8) return Chance(60) ? std::pair<uint16_t, uint8_t>{vk0, 0} : std::pair<uint16_t, uint8_t>{vkEnter, 0};
                return {0, 0};
            case gsCardChoice:
                if (t == 6 && Chance(10)) return {vk1, 0};
                if (t == 9) return Chance(15) ? std::pair<uint16_t, uint8_t>{vkEnter, 0}
                                              : std::pair<uint16_t, uint8_t>{kPicks[1 + rng() % 4], 0};
                return {0, 0};
            case gsBonusPick:
            case gsBonusMultPick: return t == 6 ? std::pair<uint16_t, uint8_t>{kPicks[rng() % 5], 0} : std::pair<uint16_t, uint8_t>{0, 0};
            case gsPayout: return t == 12 ? std::pair<uint16_t, uint8_t>{vkAlt, kShiftAlt} : std::pair<uint16_t, uint8_t>{0, 0};
            case gsService: return t == 20 ? std::pair<uint16_t, uint8_t>{vkH, 0} : std::pair<uint16_t, uint8_t>{0, 0};
            case gsHelp: return t == 20 ? std::pair<uint16_t, uint8_t>{vkH, 0} : std::pair<uint16_t, uint8_t>{0, 0};
            case gsSuperWin:
            case gsCollect: return t == 15 ? std::pair<uint16_t, uint8_t>{vkEnter, 0} : std::pair<uint16_t, uint8_t>{0, 0};
            case gsAttract: return {vkC, 0};
            default: return {0, 0};
        }
    }
};

TEST(SessionAudit, MetersAgreeWithWhatTheTraceShows) {
    Dir dir;
    test::RecordingPlatform platform;
    platform.canDraw = false;
    std::ostringstream err;
    Session session(platform, err, [] { return int64_t{1800000000}; });
    session.machine().CombTable = test::SharedCombTable();
    std::string error;
    ASSERT_TRUE(session.OpenTrace(dir / "trace.jsonl", false, error)) << error;
    StartupOptions startup;
    startup.IniPath = dir / "none.ini";
    startup.Seed = 77;
    session.Start(startup);
    ASSERT_TRUE(session.KeepState(dir / "korvath.state", error)) << error;
    ASSERT_TRUE(session.Begin(error)) << error;
    Player player(8);
    for (int tick = 0; tick < 150000; ++tick) {
        const auto [key, shift] = player.Next(session.machine());
        if (key != 0) session.KeyDown(key, shift);
        session.Tick();
        // The meters follow the machine's counters on every tick.
        ASSERT_EQ(CheckMeters(session.machine(), session.audit()), "") << "tick " << tick;
    }
    ASSERT_TRUE(session.Close(error)) << error;

    Machine m;
    Audit audit;
    ASSERT_TRUE(ReadSavedState(dir / "korvath.state", m, audit, error)) << error;
    EXPECT_EQ(audit, session.audit()) << "the saved audit is the session's";
    const MeterSet derived = MetersFromTrace(Lines(Read(dir / "trace.jsonl")));
    for (int i = 0; i < kMeterCount; ++i) {
        const Meter meter = static_cast<Meter>(i);
        switch (meter) {
            case Meter::money_discarded:  // remainders the trace does not show
            case Meter::power_ups:
            case Meter::restores:
            case Meter::state_faults:
            case Meter::audit_opens:
            case Meter::period_resets:
            case Meter::test_bills_count:
            case Meter::test_bills_money: continue;
            default: break;
        }
        EXPECT_EQ(audit.Lifetime[meter], derived[meter]) << MeterName(meter);
        EXPECT_EQ(audit.Period[meter], derived[meter]) << MeterName(meter);
    }
    // The session saw the features whose meters are checked.
    EXPECT_GT(derived[Meter::games_played], 100u);
    EXPECT_GT(derived[Meter::double_up_rounds], 5u);
    EXPECT_GT(derived[Meter::bonus_games], 0u);
    EXPECT_GT(derived[Meter::free_game_series], 0u);
    EXPECT_GT(derived[Meter::free_games_won], 0u);
    EXPECT_GT(derived[Meter::attendant_payouts_count], 0u);
    EXPECT_GT(derived[Meter::service_opens], 0u);
    EXPECT_EQ(CheckMeters(m, audit), "");
    EXPECT_EQ(audit.Lifetime[Meter::power_ups], 1u);
    // The bill log keeps the newest bills, one after the other, one a bill
    // credited; the event log keeps the other events, none of them a bill,
    // all of them from the first.
    ASSERT_GT(audit.LastBillSeq, kBillLogSize);
    EXPECT_EQ(audit.LastBillSeq, audit.Lifetime[Meter::bills_in_count]);
    ASSERT_EQ(audit.Bills.size(), kBillLogSize);
    for (size_t i = 0; i < audit.Bills.size(); ++i) {
        EXPECT_EQ(audit.Bills[i].Seq, audit.LastBillSeq - kBillLogSize + 1 + i);
        EXPECT_TRUE(audit.Bills[i].Code == EventCode::bill || audit.Bills[i].Code == EventCode::test_bill);
        EXPECT_GT(audit.Bills[i].Amount, 0);
    }
    ASSERT_LT(audit.LastEventSeq, kEventLogSize);
    ASSERT_EQ(audit.Events.size(), audit.LastEventSeq);
    for (size_t i = 0; i < audit.Events.size(); ++i) {
        EXPECT_EQ(audit.Events[i].Seq, 1 + i);
        EXPECT_NE(audit.Events[i].Code, EventCode::bill);
    }
}

// Finds the first tick after `from` at whose start the machine is idle and
// has stood idle for a while (the trace line before it is of the state).
int64_t IdleTickAfter(const std::vector<std::string>& trace, int64_t from) {
    for (size_t t = static_cast<size_t>(from); t + 1 < trace.size(); ++t)
        if (Value(trace[t], "GameState") == gsIdle && Value(trace[t], "StateTicks") > 20) return static_cast<int64_t>(t) + 1;
    return -1;
}

// Shifts the presses of a script at or after tick `from` by `by` ticks.
std::string Shifted(const std::string& script, int64_t from, int64_t by) {
    std::ostringstream s;
    for (const std::string& line : Lines(script)) {
        std::istringstream in(line);
        int64_t t;
        int key, shift;
        in >> t >> key >> shift;
        s << (t >= from ? t + by : t) << ' ' << key << ' ' << shift << '\n';
    }
    return s.str();
}

TEST(SessionAudit, AVisitToTheAuditScreensFreezesTheMachine) {
    constexpr int64_t kTicks = 20000;
    const std::string script = PlayerScript(9, kTicks);
    HeadlessRun plain(kTicks, 31);
    ASSERT_EQ(plain.Go(script), 0) << plain.err.str();
    const std::vector<std::string> want = plain.Trace();
    const int64_t at = IdleTickAfter(want, 3000);
    ASSERT_GT(at, 0);

    // F2 before tick `at`, a walk through the pages, a period reset, a bill
    // and a start that must not reach the game, F2 again 40 ticks later.
    constexpr int64_t kFrozen = 40;
    std::ostringstream visit;
    visit << at << ' ' << vkF2 << " 0\n"
          << at + 3 << ' ' << vk0 << " 0\n"
          << at + 5 << ' ' << vkC << " 0\n"
          << at + 7 << ' ' << vk1 << " 0\n"
          << at + 9 << ' ' << vkP << " 0\n"
          << at + 10 << ' ' << vkEnter << " 0\n"
          << at + 12 << ' ' << vkEnter << " 0\n"
          << at + 20 << ' ' << vk5 << " 0\n"
          << at + kFrozen << ' ' << vkF2 << " 0\n";
    // The plain script's presses from `at` on come after the visit; the ones
    // that fell inside it are dropped.
    std::ostringstream visited;
    for (const std::string& line : Lines(Shifted(script, at, kFrozen))) {
        const int64_t t = std::stoll(line);
        if (t < at || t >= at + kFrozen) visited << line << '\n';
    }
    visited << visit.str();
    HeadlessRun audited(kTicks + kFrozen, 31);
    audited.options.StatePath = audited.dir / "korvath.state";
    ASSERT_EQ(audited.Go(visited.str()), 0) << audited.err.str();
    EXPECT_EQ(audited.Trace(), want) << "the visit changed the game";

    Machine m;
    Audit audit;
    std::string error;
    ASSERT_TRUE(ReadSavedState(audited.options.StatePath, m, audit, error)) << error;
    EXPECT_EQ(audit.Lifetime[Meter::audit_opens], 1u);
    EXPECT_EQ(audit.Lifetime[Meter::period_resets], 1u);
    int opened = 0, closed = 0, resets = 0;
    for (const AuditEvent& e : audit.Events) {
        opened += e.Code == EventCode::audit_opened;
        closed += e.Code == EventCode::audit_closed;
        resets += e.Code == EventCode::period_reset;
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(resets, 1);
    // The period began at the reset: it holds what came after it only.
    EXPECT_LT(audit.Period[Meter::games_played], audit.Lifetime[Meter::games_played]);
}

TEST(SessionAudit, TheAuditKeyIsIgnoredWhileAGameIsInProgress) {
    constexpr int64_t kTicks = 6000;
    const std::string script = PlayerScript(3, kTicks);
    HeadlessRun plain(kTicks, 5);
    ASSERT_EQ(plain.Go(script), 0) << plain.err.str();
    const std::vector<std::string> want = plain.Trace();
    // F2 before every tick whose machine is not in a state that may open the
    // audit: nothing changes, and no tick is frozen.
    std::ostringstream pressed;
    pressed << script;
    int presses = 0;
    for (size_t t = 1; t + 1 < want.size(); t += 5) {
        const int64_t state = Value(want[t - 1], "GameState");
        if (state == gsIdle || state == gsAttract || state == gsHelp || state == gsService) continue;
        pressed << t << ' ' << vkF2 << " 0\n";
        ++presses;
    }
    ASSERT_GT(presses, 100);
    HeadlessRun tried(kTicks, 5);
    ASSERT_EQ(tried.Go(pressed.str()), 0) << tried.err.str();
    EXPECT_EQ(tried.Trace(), want);
}

TEST(SessionAudit, AStateFileOfTheEarlierFormatIsUpgraded) {
    // The earlier format's file: a machine with credit and stakes behind it.
    Dir dir;
    HeadlessRun first(400, 2);
    first.options.StatePath = dir / "first.state";
    ASSERT_EQ(first.Go("100 67 0\n101 67 0\n"), 0) << first.err.str();
    Machine played;
    Audit ignored;
    std::string error;
    ASSERT_TRUE(ReadSavedState(first.options.StatePath, played, ignored, error)) << error;
    ASSERT_EQ(played.Credit, 10200);
    const std::vector<uint8_t> slot = MakeStateSlotV1(77, EncodeMachineState(played));
    const std::string path = dir / "korvath.state";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(slot.data()),
                                                static_cast<std::streamsize>(slot.size()));

    HeadlessRun next(300, 3);
    next.options.StatePath = path;
    ASSERT_EQ(next.Go("50 67 0\n"), 0) << next.err.str();
    EXPECT_NE(next.err.str().find("earlier format"), std::string::npos) << next.err.str();
    Machine m;
    Audit audit;
    ASSERT_TRUE(ReadSavedState(path, m, audit, error)) << error;
    EXPECT_EQ(m.Credit, 10300);
    EXPECT_EQ(audit.StartCredit, 10200);
    EXPECT_EQ(audit.Lifetime[Meter::bills_in_count], 1u);
    EXPECT_EQ(audit.Lifetime[Meter::restores], 1u);
    ASSERT_FALSE(audit.Events.empty());
    EXPECT_EQ(audit.Events.front().Code, EventCode::meters_started);
    EXPECT_EQ(CheckMeters(m, audit), "");
    const std::string bytes = Read(path);
    const StateFileContents c = ParseStateFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_GE(c.Newest, 0);
    EXPECT_FALSE(c.EarlierFormat);
    EXPECT_GT(c.Slots[c.Newest].Sequence, 77u) << "the sequence goes on from the earlier file's";
}

TEST(SessionAudit, MetersAndLogGoOnAcrossRestarts) {
    Dir dir;
    const std::string path = dir / "korvath.state";
    uint64_t lastSeq = 0, bills = 0;
    for (int run = 0; run < 3; ++run) {
        HeadlessRun r(500, 40 + run);
        r.options.StatePath = path;
        ASSERT_EQ(r.Go("10 67 0\n20 67 0\n"), 0) << r.err.str();
        Machine m;
        Audit audit;
        std::string error;
        ASSERT_TRUE(ReadSavedState(path, m, audit, error)) << error;
        bills += 2;
        EXPECT_EQ(audit.Lifetime[Meter::bills_in_count], bills);
        EXPECT_EQ(audit.Lifetime[Meter::power_ups], static_cast<uint64_t>(run + 1));
        EXPECT_EQ(audit.Lifetime[Meter::restores], static_cast<uint64_t>(run));
        EXPECT_GT(audit.LastEventSeq, lastSeq);
        // Every event once, in order, none lost.
        for (size_t i = 0; i < audit.Events.size(); ++i) EXPECT_EQ(audit.Events[i].Seq, i + 1);
        EXPECT_EQ(audit.Events.size(), audit.LastEventSeq);
        // A credited bill always has its entry in the bill log, numbered
        // from 1 across the restarts.
        ASSERT_EQ(audit.Bills.size(), bills);
        for (size_t i = 0; i < audit.Bills.size(); ++i) {
            EXPECT_EQ(audit.Bills[i].Seq, i + 1);
            EXPECT_EQ(audit.Bills[i].Code, EventCode::bill);
        }
        EXPECT_EQ(audit.LastBillSeq, bills);
        EXPECT_EQ(CheckMeters(m, audit), "");
        lastSeq = audit.LastEventSeq;
    }
}

}  // namespace
}  // namespace korvath
