// Lockups: a machine that cannot keep its state or whose meters disagree
// stands still, takes no bill and says why, until the cause is gone (a save
// that succeeds again) or the attendant clears its memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audit/Auditor.h"
#include "core/BuildConfig.h"
#include "core/CashMeters.h"
#include "platform/HeadlessPlatform.h"
#include "shell/Headless.h"
#include "shell/Session.h"
#include "state/StateFile.h"
#include "tests/support/Rig.h"

namespace korvath {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The storage refuses to let the process's files grow past `bytes` while it
// lives (as a full disk does).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &was_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = was_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { Lift(); }
    void Lift() {
        if (lifted_) return;
        setrlimit(RLIMIT_FSIZE, &was_);
        signal(SIGXFSZ, oldHandler_);
        lifted_ = true;
    }

private:
    rlimit was_{};
    void (*oldHandler_)(int) = nullptr;
    bool lifted_ = false;
};

struct Saved {
    Machine M;
    Audit A;
};
Saved ReadSaved(const std::string& path) {
    Saved s;
    std::string error;
    EXPECT_TRUE(ReadSavedState(path, s.M, s.A, error)) << error;
    return s;
}

bool Logged(const Audit& a, EventCode code) {
    for (const AuditEvent& e : a.Events)
        if (e.Code == code) return true;
    return false;
}

// A headless run in-process on a state file, keeping a trace.
struct StateRun {
    std::string dir = test::TempDir();
    std::string state = dir + "/korvath.state";
    HeadlessOptions options;
    std::ostringstream err;
    explicit StateRun(int64_t ticks) {
        options.AssetData = std::make_shared<const Assets>();
        options.CombTable = test::BlankTable();
        options.IniPath = dir + "/none.ini";
        options.TracePath = dir + "/trace.jsonl";
        options.StatePath = state;
        options.Seed = 7;
        options.Ticks = ticks;
        options.Err = &err;
    }
    int Go(const std::string& keys = {}) {
        err.str("");
        options.KeysPath = keys.empty() ? std::string() : test::WriteFile(dir, "keys.txt", keys);
        return RunHeadless(options);
    }
    std::vector<std::string> Trace() const { return Lines(test::ReadFile(options.TracePath)); }
};

// The keys of the attendant's RAM clear: the audit key, 9, Enter, the audit
// key again, from `tick` on.
std::string RamClearKeys(int tick) {
    std::ostringstream k;
    k << tick << " 113 0\n" << tick + 1 << " 57 0\n" << tick + 2 << " 13 0\n" << tick + 3 << " 113 0\n";
    return k.str();
}

TEST(LockupStartUp, AFirstSaveThatFailsStopsTheStartUp) {
    StateRun run(20);
    run.options.TracePath.clear();  // the trace would meet the limit as well
    int status = 0;
    {
        FileSizeLimit limit(100);  // the first save writes the log past it
        status = run.Go();
    }
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Has(run.err.str(), "korvath: " + run.state + ": ")) << run.err.str();
    EXPECT_TRUE(Has(run.err.str(), "(while saving the event log)")) << run.err.str();
    EXPECT_FALSE(Has(run.err.str(), "locked up")) << "no play began that could lock up: " << run.err.str();
}

// A session driven tick by tick: a save fails while bills come in.
TEST(LockupSaveFailure, TheMachineStandsStillTakesNoBillAndGoesOnWhenASaveSucceeds) {
    const std::string dir = test::TempDir();
    const std::string path = dir + "/korvath.state";
    HeadlessPlatform screen(std::make_shared<const Assets>());
    std::ostringstream err;
    Session session(screen, err, [] { return int64_t{1700000000}; });
    session.machine().CombTable = test::BlankTable();
    StartupOptions startup;
    startup.IniPath = dir + "/none.ini";
    startup.Seed = 3;
    session.Start(startup);
    std::string error;
    ASSERT_TRUE(session.KeepState(path, error)) << error;
    ASSERT_TRUE(session.Begin(error)) << error;
    for (int i = 0; i < 400; ++i) session.Tick();  // the start win is collected
    ASSERT_EQ(session.machine().GameState, gsIdle);
    ASSERT_FALSE(session.Locked());

    FileSizeLimit limit(fs::file_size(path));  // the next bill's record lies past the end
    session.KeyDown(vkC, 0);
    session.Tick();  // the bill is taken; its save fails
    ASSERT_TRUE(session.Locked()) << err.str();
    // The tick says both: the bill, and that the machine locked up.
    EXPECT_TRUE(session.LastTickEvents().Has(TickEventKind::BillCredited));
    EXPECT_TRUE(session.LastTickEvents().Has(TickEventKind::Lockup));
    EXPECT_EQ(session.LockupTitle(), "The machine cannot save its state: call the attendant");
    EXPECT_TRUE(Has(session.LockupReason(), "(while saving the bill log)")) << session.LockupReason();
    EXPECT_TRUE(Has(err.str(), "korvath: the machine is locked up until its state can be saved: " + path))
        << err.str();
    const int64_t ticks = session.Ticks();
    const int32_t credit = session.machine().Credit;
    const std::vector<uint8_t> frozen = EncodeMachineState(session.machine());
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(session.KeyDown(vkC, 0), FormAction::None);
        session.Tick();
        EXPECT_EQ(session.LastTickEvents().size(), 0u) << "a tick that stands still does nothing";
    }
    EXPECT_EQ(session.Ticks(), ticks) << "no game tick while locked";
    EXPECT_EQ(session.machine().Credit, credit) << "no bill taken while locked";
    EXPECT_EQ(EncodeMachineState(session.machine()), frozen);
    // The audit screens stay at hand; Esc still ends the program.
    EXPECT_EQ(session.KeyDown(vkF2, 0), FormAction::None);
    EXPECT_TRUE(session.AuditOpen());
    EXPECT_EQ(session.KeyDown(vkF2, 0), FormAction::None);
    EXPECT_EQ(session.KeyDown(vkEsc, 0), FormAction::Close);

    // Room again: the next try, at most a second of ticks later, saves and
    // the machine goes on where it stood.
    limit.Lift();
    int waited = 0;
    while (session.Locked() && waited < Session::kSaveRetryTicks + 1) {
        session.Tick();
        ++waited;
    }
    EXPECT_FALSE(session.Locked());
    EXPECT_GT(waited, 1) << "a save is tried once a second, not every tick";
    EXPECT_LE(waited, Session::kSaveRetryTicks);
    EXPECT_TRUE(Has(err.str(), "is saved again: the machine goes on")) << err.str();
    EXPECT_EQ(EncodeMachineState(session.machine()), frozen);
    const Saved saved = ReadSaved(path);
    EXPECT_EQ(EncodeMachineState(saved.M), frozen) << "the bill taken before the failure is kept";
    EXPECT_TRUE(Logged(saved.A, EventCode::save_failed));
    EXPECT_TRUE(Logged(saved.A, EventCode::saving_again));
    session.KeyDown(vkC, 0);
    session.Tick();
    EXPECT_EQ(session.Ticks(), ticks + 1);
    EXPECT_EQ(session.machine().Credit, credit + 100);
}

// A state file whose slots are both damaged: the machine no longer starts
// afresh with the start win to pay out; it is locked until the attendant's
// RAM clear, and stays so across restarts.
TEST(LockupMemory, ADamagedStateFileLocksUntilTheAttendantClearsIt) {
    StateRun run(500);
    ASSERT_EQ(run.Go("450 67 0\n"), 0) << run.err.str();
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(run.state, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 2 * kStateSlotSize);
    bytes[100] ^= 1;
    bytes[kStateSlotSize + 100] ^= 1;
    std::ofstream(run.state, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    EXPECT_EQ(run.Go(), 3);
    EXPECT_EQ(run.Trace().size(), 1u) << "the tick-0 record only";
    EXPECT_TRUE(Has(run.err.str(), "The machine is locked up: call the attendant")) << run.err.str();
    EXPECT_TRUE(Has(run.err.str(), "korvath: the run ends with the machine locked up (Memory error: call the "
                                   "attendant): exit status 3"))
        << run.err.str();
    EXPECT_TRUE(fs::exists(run.state + ".bad")) << "the damaged file is kept";
    {
        const Saved s = ReadSaved(run.state);
        EXPECT_EQ(s.A.Locked, Lockup::memory);
        EXPECT_TRUE(Has(s.A.LockupText, "neither saved state is usable: in slot 1 ")) << s.A.LockupText;
        // The lockup screen shows it: sentences, the damaged file's place last.
        EXPECT_TRUE(Has(s.A.LockupText, ". A copy of it was kept as " + run.state + ".bad.")) << s.A.LockupText;
        EXPECT_TRUE(Logged(s.A, EventCode::state_damaged));
    }

    // A restart shows it again; keys for the game do nothing.
    EXPECT_EQ(run.Go("1 67 0\n2 13 0\n"), 3);
    EXPECT_EQ(run.Trace().size(), 1u);
    EXPECT_TRUE(Has(run.err.str(), "korvath: the machine is still locked up. Memory error: call the attendant"))
        << run.err.str();
    EXPECT_EQ(ReadSaved(run.state).M.MoneyInserted, 0);

    // 9 alone, or 9 and another key, clears nothing.
    EXPECT_EQ(run.Go("1 113 0\n2 57 0\n3 48 0\n4 13 0\n5 113 0\n"), 3);
    EXPECT_EQ(ReadSaved(run.state).A.Locked, Lockup::memory);

    // The RAM clear: the machine starts from the start values and plays.
    EXPECT_EQ(run.Go(RamClearKeys(1) + "450 67 0\n"), 0) << run.err.str();
    EXPECT_EQ(run.Trace().size(), 1u + 500 - 3) << "the ticks from the audit key's closing on play";
    const Saved s = ReadSaved(run.state);
    EXPECT_EQ(s.A.Locked, Lockup::none);
    EXPECT_EQ(s.A.LockupText, "");
    EXPECT_TRUE(Logged(s.A, EventCode::ram_clear));
    EXPECT_TRUE(Logged(s.A, EventCode::state_damaged)) << "the log outlives the clear";
    EXPECT_EQ(MoneyImbalance(s.M), 0);
    EXPECT_EQ(CheckMeters(s.M, s.A), "");
}

// A damaged file stays damaged until a save of the locked-up machine has
// written over it: a first save that fails (here a file size limit, as a full
// disk) leaves it as it was, and the next start locks up again. Never a first
// start with the start credit.
TEST(LockupMemory, AFailedFirstSaveOnADamagedFileLeavesItDamaged) {
    std::vector<uint8_t> noise(8192);
    uint32_t x = 12345;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"8192 random bytes", noise},
        {"100 random bytes", std::vector<uint8_t>(noise.begin(), noise.begin() + 100)},
        {"two slots of zeros", std::vector<uint8_t>(2 * kStateSlotSize, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StateRun run(300);
        run.options.TracePath.clear();  // the trace would meet the limit as well
        std::ofstream(run.state, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        int status = 0;
        {
            FileSizeLimit limit(c.bytes.size());
            status = run.Go();
        }
        EXPECT_EQ(status, 1) << run.err.str();
        EXPECT_TRUE(Has(run.err.str(), "The machine is locked up: call the attendant")) << run.err.str();
        EXPECT_EQ(test::ReadFile(run.state), std::string(c.bytes.begin(), c.bytes.end()))
            << "the damaged file is left as it was";
        EXPECT_EQ(test::ReadFile(run.state + ".bad"), std::string(c.bytes.begin(), c.bytes.end()));

        // Room again: it locks up, and the lockup is saved.
        EXPECT_EQ(run.Go("1 67 0\n"), 3) << run.err.str();
        EXPECT_TRUE(Has(run.err.str(), "neither saved state is usable")) << run.err.str();
        EXPECT_TRUE(Has(run.err.str(), "a copy of it is kept as " + run.state + ".bad")) << run.err.str();
        EXPECT_FALSE(fs::exists(run.state + ".bad2")) << "the same bytes are not copied twice";
        const Saved s = ReadSaved(run.state);
        EXPECT_EQ(s.A.Locked, Lockup::memory);
        EXPECT_EQ(s.A.Lifetime[Meter::state_faults], 1u);
        EXPECT_EQ(s.M.MoneyInserted, 0) << "no bill taken while locked";
        EXPECT_EQ(run.Go(), 3) << run.err.str();
        EXPECT_TRUE(Has(run.err.str(), "still locked up. Memory error")) << run.err.str();
    }
}

// The self-audit before a spin start or a payout: meters that disagree with
// the machine lock it up, with the figures in the log.
TEST(LockupMeters, MetersThatDisagreeLockBeforeASpinOrAPayout) {
    struct Case {
        const char* name;
        uint8_t state;
        void (*spoil)(Machine&, Audit&);
        const char* reason;
    };
    const Case cases[] = {
        {"credit made from nothing, idle", gsIdle, [](Machine& m, Audit&) { m.Credit += 1000; },
         "is not the credit"},
        {"coin_in behind, idle", gsIdle, [](Machine&, Audit& a) { a.Lifetime[Meter::coin_in] += 10; },
         "coin_in 10 does not follow TotalIn"},
        {"credit made from nothing, payout", gsPayout, [](Machine& m, Audit&) { m.Credit += 1000; },
         "is not the credit"},
        {"cash meters off, payout", gsPayout,
         [](Machine& m, Audit& a) {
             m.MoneyInserted += 30;  // the machine's own cash meters disagree; the audit's agree
             (void)a;
         },
         "the machine's money does not balance: off by -30 tenths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateRun run(500);
        ASSERT_EQ(run.Go("450 67 0\n"), 0) << run.err.str();
        Saved s = ReadSaved(run.state);
        ASSERT_EQ(CheckMeters(s.M, s.A), "");
        s.M.GameState = c.state;
        s.M.PrevGameState = c.state;
        c.spoil(s.M, s.A);
        const std::vector<uint8_t> slot = MakeStateSlot(1000, EncodeSavedState(s.M, s.A));
        {
            std::fstream f(run.state, std::ios::binary | std::ios::in | std::ios::out);
            f.write(reinterpret_cast<const char*>(slot.data()), static_cast<std::streamsize>(slot.size()));
        }
        EXPECT_EQ(run.Go("1 67 0\n2 13 0\n"), 3);
        EXPECT_EQ(run.Trace().size(), 1u) << "the tick-0 record only";
        EXPECT_TRUE(Has(run.err.str(), "korvath: the machine is locked up. Meter error: call the attendant: ")) << run.err.str();
        EXPECT_TRUE(Has(run.err.str(), c.reason)) << run.err.str();
        const Saved locked = ReadSaved(run.state);
        EXPECT_EQ(locked.A.Locked, Lockup::meters);
        EXPECT_TRUE(Has(locked.A.LockupText, c.reason)) << locked.A.LockupText;
        // The key of tick 1 was latched before the check; no tick took it.
        EXPECT_EQ(locked.M.KeyLatch, vkC);
        EXPECT_EQ(EncodeMachineState(locked.M), EncodeMachineState([&] {
                      Machine m = s.M;
                      m.RandSeed = locked.M.RandSeed;
                      m.KeyLatch = locked.M.KeyLatch;
                      return m;
                  }()))
            << "the machine did not move";
        int figures = 0;
        bool error = false;
        for (const AuditEvent& e : locked.A.Events) {
            error = error || e.Code == EventCode::meter_error;
            if (e.Code == EventCode::meter_figure && e.Text == "Credit") {
                EXPECT_EQ(e.Amount, s.M.Credit);
            }
            figures += e.Code == EventCode::meter_figure;
        }
        EXPECT_TRUE(error);
        EXPECT_EQ(figures, 12);

        // After a restart still locked; the RAM clear lets it play again.
        EXPECT_EQ(run.Go(), 3);
        EXPECT_TRUE(Has(run.err.str(), "still locked up. Meter error")) << run.err.str();
        EXPECT_EQ(run.Go(RamClearKeys(1) + "450 67 0\n"), 0) << run.err.str();
        const Saved cleared = ReadSaved(run.state);
        EXPECT_EQ(cleared.A.Locked, Lockup::none);
        EXPECT_EQ(CheckMeters(cleared.M, cleared.A), "");
        EXPECT_EQ(cleared.A.Lifetime[Meter::bills_in_count], 1u) << "the bill after the clear counts";
    }
}

}  // namespace
}  // namespace korvath
