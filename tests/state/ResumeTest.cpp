// Going on from a saved state through the real frame loop: a spin whose
// stake was taken, a win waiting or being counted, and the first start of
// the headless runner with a state file.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/CashMeters.h"
#include "shell/Headless.h"
#include "state/StateKeeper.h"
#include "tests/state/StateRig.h"

namespace korvath {
namespace {

// The audit a restore fills; these tests look at the machine.
thread_local Audit scratchAudit;

using test::PlayTick;
using test::ReadBytes;
using test::StartedMachine;
using test::TempFolder;
using test::WriteBytes;

// One uninterrupted session, saved by a keeper after every tick.
struct Session {
    std::vector<Machine> after;                // the machine after tick i + 1
    std::vector<std::vector<uint8_t>> files;  // the state file after tick i + 1

    Session(const std::string& path, int ticks) {
        StartedMachine s(2026);
        test::WithPlayedStakes(s.m);
        StateKeeper keeper;
        std::string error;
        EXPECT_TRUE(keeper.Open(path, error)) << error;
        for (int i = 0; i < ticks; ++i) {
            PlayTick(s);
            EXPECT_TRUE(keeper.Save(s.m, Audit{}, error)) << error;
            after.push_back(s.m);
            files.push_back(ReadBytes(path));
        }
    }
    int Ticks() const { return static_cast<int>(after.size()); }
    // The first tick from `from` on after which the machine is in `state`
    // (or not in it); Ticks() when none.
    int FirstIn(int from, uint8_t state, bool in = true) const {
        for (int i = from; i < Ticks(); ++i)
            if ((after[i].GameState == state) == in) return i;
        return Ticks();
    }
};

// A spin of the session, by the ticks after which the machine was in it.
struct SpinSpan {
    int first, last;  // in gsSpin after ticks first .. last
    int settled;      // back in gsIdle after this tick
    bool plain;       // no double-up, bonus game or other feature before settling
};

std::vector<SpinSpan> Spins(const Session& s) {
    std::vector<SpinSpan> spins;
    for (int i = s.FirstIn(0, gsSpin); i < s.Ticks(); i = s.FirstIn(i, gsSpin)) {
        SpinSpan span;
        span.first = i;
        span.last = s.FirstIn(i, gsSpin, false) - 1;
        span.settled = s.FirstIn(span.last + 1, gsIdle);
        if (span.settled >= s.Ticks()) break;
        span.plain = true;
        for (int t = span.last + 1; t <= span.settled; ++t) {
            const uint8_t g = s.after[t].GameState;
            span.plain = span.plain && (g == gsWinShow || g == gsWinWait || g == gsCollect || g == gsIdle);
        }
        spins.push_back(span);
        i = span.settled;
    }
    return spins;
}

// A fresh program start that goes on from the file as it was after tick
// `tick` of the session.
struct Resumed : StartedMachine {
    Resumed(const TempFolder& folder, const Session& session, int tick) : StartedMachine(90000 + tick) {
        const std::string path = folder / "resumed.state";
        WriteBytes(path, session.files[tick]);
        StateKeeper keeper;
        std::string error, message;
        EXPECT_TRUE(keeper.Open(path, error)) << error;
        EXPECT_EQ(keeper.Restore(m, scratchAudit, message), StateKeeper::Restored::Restored) << message;
    }
    // Plays until the machine is in (or out of) `state`, at most `limit`
    // ticks; the balance holds on every tick.
    void PlayUntil(uint8_t state, bool in = true, int limit = 5000) {
        for (int i = 0; i < limit && (m.GameState == state) != in; ++i) {
            PlayTick(*this);
            ASSERT_EQ(MoneyImbalance(m), 0) << "state " << int(m.GameState);
        }
        ASSERT_EQ(m.GameState == state, in) << "never reached the end";
    }
};

class Resume : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        session_ = new Session(*folder_ / "session.state", 4000);
    }
    static void TearDownTestSuite() {
        delete session_;
        delete folder_;
    }
    static TempFolder* folder_;
    static Session* session_;
};
TempFolder* Resume::folder_ = nullptr;
Session* Resume::session_ = nullptr;

// Saved after every tick from just before the stake to the end of the
// spin: the stake is taken once, the money balances, and once the stake is
// on the meters the spin ends with the very screen and win of the
// uninterrupted run (its seed was drawn with the stake).
TEST_F(Resume, ASpinGoesOnWithoutTakingTheStakeTwice) {
    const Session& s = *session_;
    const std::vector<SpinSpan> spins = Spins(s);
    ASSERT_GE(spins.size(), 8u);
    int winning = 0, restored = 0;
    for (size_t n = 0; n < 8; ++n) {
        const SpinSpan& spin = spins[n];
        const Machine& end = s.after[spin.last + 1];  // the tick the spin ended on
        winning += end.Win > 0;
        for (int tick = spin.first - 1; tick <= spin.last; ++tick) {
            Resumed r(*folder_, s, tick);
            ASSERT_EQ(r.m.TotalIn, s.after[tick].TotalIn);
            if (tick < spin.first) r.PlayUntil(gsSpin);
            r.PlayUntil(gsSpin, false);
            ++restored;
            const std::string where = "spin " + std::to_string(n) + ", saved after tick " + std::to_string(tick);
            EXPECT_EQ(r.m.TotalIn, end.TotalIn) << where << ": the stake was not taken exactly once";
            EXPECT_EQ(r.m.Credit, end.Credit) << where;
            if (tick >= spin.first) {
                EXPECT_TRUE(std::equal(std::begin(r.m.Screen), std::end(r.m.Screen), std::begin(end.Screen)))
                    << where;
                EXPECT_EQ(r.m.Win, end.Win) << where;
                EXPECT_EQ(r.m.GameState, end.GameState) << where;
            }
            r.PlayUntil(gsIdle);
            EXPECT_EQ(r.m.TotalIn, s.after[spin.settled].TotalIn) << where;
            if (spin.plain && tick >= spin.first) {
                EXPECT_EQ(r.m.Credit, s.after[spin.settled].Credit) << where;
                EXPECT_EQ(r.m.TotalOut, s.after[spin.settled].TotalOut) << where;
            }
        }
    }
    EXPECT_GT(winning, 0) << "none of the spins won: the win would not have been compared";
    EXPECT_GT(restored, 8 * 20);
}

// Saved while a win waits (state 4) or is being counted (state 5): it is
// put on the meters exactly once.
TEST_F(Resume, AWinWaitingOrBeingCountedIsCollectedOnce) {
    const Session& s = *session_;
    int waiting = 0, counting = 0;
    for (const SpinSpan& spin : Spins(s)) {
        if (!spin.plain || s.after[spin.last + 1].Win == 0) continue;
        const Machine& settled = s.after[spin.settled];
        for (int tick = spin.last + 1; tick < spin.settled; ++tick) {
            const uint8_t state = s.after[tick].GameState;
            if (state != gsWinWait && state != gsCollect) continue;
            (state == gsWinWait ? waiting : counting)++;
            Resumed r(*folder_, s, tick);
            r.PlayUntil(gsIdle);
            const std::string where = "saved after tick " + std::to_string(tick) + " in state " + std::to_string(state);
            EXPECT_EQ(r.m.TotalOut, settled.TotalOut) << where;
            EXPECT_EQ(r.m.Credit, settled.Credit) << where;
            EXPECT_EQ(r.m.Paid, settled.Paid) << where;
        }
        if (waiting > 40 && counting > 20) break;
    }
    EXPECT_GT(waiting, 20) << "too few saves while a win waited";
    EXPECT_GT(counting, 10) << "too few saves while a win was counted";
}

std::string Slurp(const std::string& path) {
    const std::vector<uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// The headless runner with a state file that does not exist yet runs exactly
// as without one; the next run goes on from it.
TEST(ResumeHeadless, FirstStartWithAStateFileEqualsTheRunWithout) {
    TempFolder folder;
    const std::string keys = folder / "keys.txt";
    WriteBytes(keys, [] {
        std::string text = "# bills, nine lines, spins\n5 67 0\n6 67 0\n20 57 0\n";
        for (int t = 40; t < 900; t += 90) text += std::to_string(t) + " 13 0\n";
        return std::vector<uint8_t>(text.begin(), text.end());
    }());
    auto run = [&](const std::string& trace, const std::string& state, std::string& err) {
        HeadlessOptions options;
        options.Ticks = 900;
        options.Seed = 31;
        options.KeysPath = keys;
        options.TracePath = trace;
        options.IniPath = folder / "none.ini";
        options.StatePath = state;
        options.AssetData = std::make_shared<const Assets>();
        options.CombTable = test::SharedCombTable();
        std::ostringstream out;
        options.Err = &out;
        const int status = RunHeadless(options);
        err = out.str();
        return status;
    };
    std::string errWithout, errWith, errNext;
    ASSERT_EQ(run(folder / "without.jsonl", "", errWithout), 0) << errWithout;
    const std::string state = folder / "korvath.state";
    ASSERT_EQ(run(folder / "with.jsonl", state, errWith), 0) << errWith;
    const std::string without = Slurp(folder / "without.jsonl");
    EXPECT_GT(std::count(without.begin(), without.end(), '\n'), 900);
    EXPECT_EQ(Slurp(folder / "with.jsonl"), without);
    EXPECT_EQ(errWith, errWithout) << "a first start says nothing more";

    // The file holds the last tick's machine; the next run goes on from it.
    const StateFileContents saved = ParseStateFile(ReadBytes(state));
    ASSERT_GE(saved.Newest, 0) << saved.Fault;
    Machine last;
    std::string error;
    ASSERT_TRUE(DecodeMachineState(test::MachinePart(saved.Slots[saved.Newest].Payload), last, error)) << error;
    const std::string lastLine = without.substr(without.rfind('\n', without.size() - 2) + 1);
    EXPECT_NE(lastLine.find("\"Credit\":" + std::to_string(last.Credit) + ","), std::string::npos) << lastLine;
    EXPECT_NE(lastLine.find("\"TotalIn\":" + std::to_string(last.TotalIn) + ","), std::string::npos) << lastLine;
    ASSERT_EQ(run(folder / "next.jsonl", state, errNext), 0) << errNext;
    EXPECT_NE(errNext.find("korvath: the machine goes on from " + state + " (slot "), std::string::npos) << errNext;
    const std::string next = Slurp(folder / "next.jsonl");
    const std::string firstLine = next.substr(0, next.find('\n'));
    EXPECT_NE(firstLine.find("\"TotalIn\":" + std::to_string(last.TotalIn) + ","), std::string::npos) << firstLine;
}

}  // namespace
}  // namespace korvath
