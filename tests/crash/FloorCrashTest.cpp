// The real program on the casino floor, killed at random moments while a
// host of our own polls it over a pseudo-terminal and moves money onto it:
// after every restart the state file's books balance with the transfers,
// the host's interrogation names exactly the transfers the machine kept,
// none twice and none half, and every game start, game end and bill the
// machine counted has reached the host (a repeat of one not acknowledged
// is allowed).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <iostream>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "aft/AftState.h"
#include "audit/Auditor.h"
#include "core/CashMeters.h"
#include "sas/ExceptionQueue.h"
#include "state/StateFile.h"
#include "tests/aft/AftRig.h"
#include "tests/sas/PtyHost.h"

extern char** environ;

namespace korvath {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using aft::test::kAsset;

constexpr int kRounds = 7;
constexpr int kTransfersPerRound = 3;  // all of them stay within the history kept

class Host {
public:
    explicit Host(sas::test::PtyHost& pty) : pty_(pty) {}

    // Until the machine answers a general poll; the chirps are dropped.
    bool Sync() {
        for (int i = 0; i < 200; ++i) {
            pty_.Send({0x80});
            pty_.ReceiveFor(20ms);
            pty_.Send({0x81});
            const Bytes b = pty_.Receive(1, 200ms);
            if (b.size() == 1 && b[0] != 0x01) {
                Note(b[0]);
                return true;
            }
        }
        return false;
    }
    // The next exception, acknowledging the last.
    void Exceptions() {
        for (int i = 0; i < 40; ++i) {
            pty_.Send({0x80});
            pty_.Send({0x81});
            const Bytes b = pty_.Receive(1, 200ms);
            if (b.size() != 1 || b[0] == 0x00 || b[0] == 0x01) return;
            Note(b[0]);
        }
    }
    Bytes Ask(Bytes poll) {
        pty_.Send({0x80});
        pty_.Send(poll);
        Bytes head = pty_.Receive(3, 300ms);
        if (head.size() < 3 || head[0] != 0x01 || (head[1] != 0x72 && head[1] != 0x73 && head[1] != 0x74)) return {};
        Bytes tail = pty_.Receive(head[2] + 2u, 300ms);
        head.insert(head.end(), tail.begin(), tail.end());
        return sas::CrcMatches(head.data(), head.size()) ? head : Bytes{};
    }
    std::map<uint8_t, int> seen;

private:
    void Note(uint8_t code) { ++seen[code]; }
    sas::test::PtyHost& pty_;
};

Bytes Registration(uint8_t code) {
    Bytes m{0x01, 0x73, 0x1D, code};
    for (int i = 0; i < 4; ++i) m.push_back(static_cast<uint8_t>(kAsset >> (8 * i)));
    const aft::Key k = aft::test::TestKey();
    m.insert(m.end(), k.begin(), k.end());
    for (int i = 0; i < 4; ++i) m.push_back(0x07);
    sas::AppendCrc(m);
    return m;
}

std::string IdOf(const Bytes& a) {
    if (a.size() < 28 || a.size() < 28u + a[27]) return "";
    return std::string(a.begin() + 28, a.begin() + 28 + a[27]);
}

// The transfer at a position of the history, "" when the position is empty.
// A loaded machine may answer too late; the host asks again, as a host on the
// floor does, and drops the late answer first so that it is not read as the
// next one.
std::optional<std::string> Interrogate(Host& host, sas::test::PtyHost& pty, uint8_t position) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const Bytes a = host.Ask(aft::test::WithCrc({0x01, 0x72, 0x02, 0xFF, position}));
        if (a.size() > 4 && a[3] == 0 && a[4] == aft::status::kNoInfo) return "";
        if (a.size() > 3 && a[3] == position) return IdOf(a);
        pty.ReceiveFor(300ms);
    }
    return std::nullopt;
}

TEST(FloorCrash, KillsWhileAHostPollsAndTransfersLoseNothingAndApplyNothingTwice) {
    const fs::path dir = fs::temp_directory_path() / ("korvath-floor-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink(KORVATH_CRASH_COMB_TAB, dir / "comb.tab");
    sas::test::PtyHost pty;
    {
        std::ofstream ini(dir / "game.ini");
        ini << "[SAS]\nport=" << pty.Path() << "\naddress=1\nasset=" << kAsset << "\nframing=bytes\naft=on\n";
        std::ofstream keys(dir / "keys.txt");
        keys << "8 67 0\n";  // a bill, then a game every 80 ticks with the idle between for the transfers
        for (int t = 20; t < 100000; t += 80) keys << t << (t % 400 == 20 ? " 67 0\n" : " 13 0\n") << t + 4 << " 13 0\n";
    }
    Host host(pty);
    std::mt19937 dice(20261218);
    std::set<std::string> sent;
    int answered = 0;
    int next = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string program = KORVATH_CRASH_PROGRAM;
        const std::string ini = (dir / "game.ini").string(), keys = (dir / "keys.txt").string(),
                          state = (dir / "korvath.state").string(), err = (dir / "stderr.txt").string();
        std::vector<std::string> args = {program, "--headless", "--realtime", "--ticks", "1000000", "--seed", "7", "--ini", ini,
                                         "--keys", keys, "--state", state, "--sas", pty.Path()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        // The kill comes at a random moment after the machine answers: a
        // slow start-up (a sanitized build) still plays before it.
        ASSERT_TRUE(host.Sync()) << "round " << round;
        if (round == 0) {
            // Registered before the first transfer, however late a loaded
            // machine answers.
            bool registered = false;
            for (int i = 0; i < 50 && !registered; ++i) {
                host.Ask(Registration(0x00));
                host.Ask(Registration(0x01));
                const Bytes r = host.Ask(aft::test::WithCrc({0x01, 0x73, 0x01, 0xFF}));
                registered = r.size() > 3 && r[3] == aft::reg::kRegistered;
            }
            ASSERT_TRUE(registered);
        }
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200 + dice() % 2000);
        int transfers = 0;
        while (std::chrono::steady_clock::now() < killAt) {
            host.Exceptions();
            if (transfers < kTransfersPerRound && dice() % 3 == 0) {
                aft::test::Request r;
                r.cashable = 100 * (1 + dice() % 5);
                r.id = "K" + std::to_string(next++);
                // Every ID the host sent may be applied, also one whose
                // answer was too slow to come under load.
                sent.insert(r.id);
                if (!host.Ask(r.Bytes()).empty()) ++answered;
                ++transfers;
            }
            std::this_thread::sleep_for(10ms);
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        // The state file as the next start finds it.
        Machine m;
        Audit a;
        std::string error;
        ASSERT_TRUE(ReadSavedState(state, m, a, error)) << error;
        EXPECT_EQ(CheckMeters(m, a), "") << "round " << round;
        EXPECT_EQ(MoneyImbalance(m, a.Floor.AftNetIn()), 0) << "round " << round;
        EXPECT_EQ(a.Locked, Lockup::none) << a.LockupText;
        std::set<std::string> kept;
        uint64_t cents = 0;
        for (const FloorTransfer& t : a.Floor.AftHistory) {
            const std::optional<aft::AftRecord> r = aft::RestoreRecord(Bytes(t.Record.begin(), t.Record.end()));
            ASSERT_TRUE(r);
            EXPECT_TRUE(kept.insert(r->transfer.id).second) << "applied twice: " << r->transfer.id;
            EXPECT_TRUE(sent.count(r->transfer.id)) << r->transfer.id;
            cents += r->transfer.cashableCents;
        }
        EXPECT_EQ(a.Floor.AftInCount, kept.size()) << "a transfer without its meter, or the reverse";
        EXPECT_EQ(a.Floor.AftInMoney * 10, cents);
        EXPECT_EQ(a.Floor.AftSeq, kept.size());
    }

    // A last start: the host's interrogation names what the machine kept,
    // and every start, end and bill has come.
    // It runs until the host has asked, then is stopped as an operator stops
    // it: a loaded machine may take longer than any fixed number of ticks.
    std::vector<std::string> args = {KORVATH_CRASH_PROGRAM, "--headless", "--realtime", "--ticks", "1000000",
                                     "--ini", (dir / "game.ini").string(), "--state", (dir / "korvath.state").string(),
                                     "--sas", pty.Path()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    ASSERT_TRUE(host.Sync());
    host.Exceptions();
    std::set<std::string> interrogated;
    for (uint8_t i = 1; i <= 32; ++i) {
        const std::optional<std::string> id = Interrogate(host, pty, i);
        ASSERT_TRUE(id) << "no answer for position " << int(i);
        if (!id->empty()) interrogated.insert(*id);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    Machine m;
    Audit a;
    std::string error;
    ASSERT_TRUE(ReadSavedState((dir / "korvath.state").string(), m, a, error)) << error;
    std::set<std::string> kept;
    for (const FloorTransfer& t : a.Floor.AftHistory)
        kept.insert(aft::RestoreRecord(Bytes(t.Record.begin(), t.Record.end()))->transfer.id);
    // What the host has not read yet waits in the saved queue.
    if (std::optional<sas::ExceptionQueue> q =
            sas::ExceptionQueue::Restore(Bytes(a.Floor.Exceptions.begin(), a.Floor.Exceptions.end())))
        for (const sas::PendingException& p : q->Pending()) ++host.seen[p.code];
    EXPECT_EQ(interrogated, kept);
    EXPECT_GT(kept.size(), 0u);
    std::cout << kRounds << " kills: " << sent.size() << " transfers sent, " << answered << " answered, " << kept.size() << " kept; "
              << a.Lifetime[Meter::games_played] << " games, " << a.Lifetime[Meter::bills_in_count] << " bills; "
              << host.seen[0x7E] << " game starts and " << host.seen[0x49] << " bills reported\n";
    EXPECT_GE(host.seen[0x7E], static_cast<int>(a.Lifetime[Meter::games_played])) << "a game start lost";
    EXPECT_GE(host.seen[0x49], static_cast<int>(a.Lifetime[Meter::bills_in_count])) << "a bill lost";
    EXPECT_GE(host.seen[0x7F] + (a.Floor.InGame ? 1 : 0), static_cast<int>(a.Lifetime[Meter::games_played]))
        << "a game end lost";
    EXPECT_EQ(host.seen[0x69] >= static_cast<int>(kept.size()), true) << "a transfer's 69 lost";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace korvath
