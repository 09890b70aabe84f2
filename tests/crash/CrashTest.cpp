// The saved state against sudden death. The real program plays from a key
// script and is killed with SIGKILL at a random moment: during start-up,
// right after its first save, or deep into play. After every kill the state
// file is read here, the newest sound slot decoded and checked, and the
// program is started again on the same file. Several chains of kills run side
// by side, each in its own folder with its own state file.
//
// A process that is killed keeps every write it finished in the page cache,
// so the working folders may be on a RAM disk (/dev/shm when there is one):
// the flushes then cost nothing and the machine plays at full speed. What a
// power cut does to a half-written slot is tested on the file format itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audit/Auditor.h"
#include "core/CashMeters.h"
#include "core/Machine.h"
#include "core/Wrap.h"
#include "state/StateFile.h"

namespace korvath {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr const char* kProgram = KORVATH_CRASH_PROGRAM;
constexpr const char* kCombTab = KORVATH_CRASH_COMB_TAB;
constexpr int kKills = KORVATH_CRASH_KILL_COUNT;

constexpr const char* kTicksForever = "1000000000";
constexpr const char* kStateName = "korvath.state";
constexpr int kScriptTicks = 9000;      // longer than the deepest kill
constexpr int kDeepestKill = 3000;      // saves after the restart, at most
constexpr int kFinalTicks = 300;
constexpr int32_t kStakesInService = 1000000;  // tenths
// Only a hang guard: the program saves on every tick it runs.
constexpr auto kNoProgressLimit = std::chrono::seconds(180);

constexpr int kKeyEnter = vkEnter, kKeyBet = vk0, kKeyBill = vkC, kKeyHelp = vkH, kKeyPayout = vkP;
constexpr int kLineKeys[5] = {49, 51, 53, 55, 57};

// ---------------------------------------------------------------- the player

class Dice {
public:
    explicit Dice(uint64_t seed) : rng_(seed) {}
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    uint32_t Seed() { return static_cast<uint32_t>(rng_()); }

private:
    std::mt19937_64 rng_;
};

// A player's key script for one run, ticks counted from the run's first:
// bills now and then, lines and bets, a spin, and then what a player does
// while the reels stop and the win shows: the bet key to double up and a
// card, a barrel in the bonus game, Start to collect. Sometimes the payout
// (the attendant pays with the service key), the service screen or the
// help pages. Never Esc, which would end the run. The player sees the screen
// the restart comes back to (`state`, the saved GameState) and leaves the
// help pages or the service screen first.
std::string PlayScript(Dice& dice, uint8_t state) {
    std::ostringstream out;
    int64_t tick = 1;
    auto press = [&](int key, int shift = 0) { out << tick << ' ' << key << ' ' << shift << '\n'; };
    auto wait = [&](int lo, int hi) { tick += dice.Between(lo, hi); };
    auto lineKey = [&] { return kLineKeys[dice.Between(0, 4)]; };
    wait(0, 10);
    if (state == gsHelp) press(kKeyHelp);
    if (state == gsService) press(kLineKeys[0]);
    if (state == gsPayout && dice.Chance(0.5)) press(kKeyPayout, kShiftAlt);
    wait(1, 10);
    while (tick < kScriptTicks) {
        if (dice.Chance(0.3))
            for (int n = dice.Between(1, 3); n > 0; --n) {
                press(kKeyBill);
                wait(2, 6);
            }
        if (dice.Chance(0.2)) {
            press(dice.Chance(0.5) ? kLineKeys[4] : lineKey());
            wait(2, 6);
        }
        if (dice.Chance(0.1)) {
            press(kKeyBet);
            wait(2, 6);
        }
        press(kKeyEnter);
        wait(40, 130);
        if (dice.Chance(0.4)) {  // double up, pick a card, perhaps again
            press(kKeyBet);
            wait(20, 70);
            press(lineKey());
            wait(20, 90);
            if (dice.Chance(0.3)) {
                press(kKeyBet);
                wait(20, 70);
                press(lineKey());
                wait(20, 90);
            }
        }
        if (dice.Chance(0.25)) {  // a barrel or an object in the bonus game
            press(lineKey());
            wait(10, 60);
        }
        if (dice.Chance(0.4)) {  // collect
            press(kKeyEnter);
            wait(10, 60);
        }
        if (dice.Chance(0.03)) {  // call the attendant, who pays out
            press(kKeyPayout);
            wait(10, 50);
            press(kKeyPayout, kShiftAlt);
            wait(5, 20);
        }
        if (dice.Chance(0.02)) {  // the service screen and back
            press(kKeyHelp, kShiftAlt);
            wait(10, 50);
            press(kLineKeys[0]);
            wait(5, 20);
        }
        if (dice.Chance(0.02)) {  // the help pages
            press(kKeyHelp);
            wait(10, 40);
            press(kKeyBet);
            wait(10, 30);
            press(kKeyHelp);
            wait(5, 20);
        }
    }
    return out.str();
}

// ------------------------------------------------------------- the program

// A korvath program in its own process group, stderr to a file. A child
// still running when this goes away is killed and reaped, and one whose
// parent thread dies is killed by the kernel, so no program outlives a
// failing test.
class Child {
public:
    Child(const std::vector<std::string>& args, const fs::path& dir, const fs::path& errFile) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string dirText = dir.string(), errText = errFile.string();
        // Emptied here as well: a child killed before it opens the file
        // must not leave the last one's output in it.
        std::ofstream{errFile, std::ios::trunc};
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls from here to the exec.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(126);
            setpgid(0, 0);
            const int err = open(errText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int null = open("/dev/null", O_RDWR);
            if (err < 0 || null < 0 || chdir(dirText.c_str()) != 0) _exit(126);
            dup2(null, 0);
            dup2(null, 1);
            dup2(err, 2);
            // A file size limit (set on the child to fake a full disk) then
            // fails the write instead of ending the program.
            signal(SIGXFSZ, SIG_IGN);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid_ > 0) setpgid(pid_, pid_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) KillAndWait();
    }

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // True when the program has ended (and is reaped), with its wait status.
    bool Ended(int& status) {
        if (pid_ <= 0) return true;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    }

    int KillAndWait() {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        return Wait();
    }

    int Wait() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

std::string StatusText(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ------------------------------------------------------------ the state file

struct SavedState {
    size_t Size = 0;
    StateFileContents Contents;
    Machine M;  // the newest valid slot decoded, when there is one
    Audit A;    // its audit, with its log

    bool Valid() const { return Contents.Newest >= 0; }
    uint64_t Sequence() const { return Valid() ? Contents.Slots[Contents.Newest].Sequence : 0; }
};

// `withMachine` false skips decoding the newest slot into M (for polling).
SavedState ReadState(const fs::path& p, bool withMachine = true) {
    SavedState s;
    const std::string text = ReadText(p);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    s.Size = bytes.size();
    s.Contents = ParseStateFile(bytes);
    if (s.Valid() && withMachine) {
        std::string error;
        if (!DecodeSavedState(s.Contents.Slots[s.Contents.Newest].Payload, s.M, s.A, error)) s.Contents.Newest = -1;
        s.A.Events = s.Contents.Events;
        s.A.GameRecall.Games = s.Contents.Games;
    }
    return s;
}

// "saved state N" of the line the program writes when it goes on from a
// saved state; the other lines of its stderr in `others`.
std::optional<uint64_t> RestoredSequence(const std::string& stderrText, std::vector<std::string>& others) {
    std::optional<uint64_t> sequence;
    std::istringstream in(stderrText);
    const std::string lead = std::string("korvath: the machine goes on from ") + kStateName + " (slot ";
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(", saved state ");
        if (line.rfind(lead, 0) == 0 && at != std::string::npos && !sequence) {
            sequence = std::stoull(line.substr(at + 14));
            continue;
        }
        if (!line.empty()) others.push_back(line);
    }
    return sequence;
}

// ------------------------------------------------------------------ a chain

enum class KillMoment { StartUp, FirstSave, DeepPlay };

struct ChainResult {
    std::string Failure;  // the first fault; the chain stops there
    std::map<int, int> States;  // GameState after a kill -> kills
    int FreeGameKills = 0;      // kills with free games running
    int Kills = 0;
    int ByMoment[3] = {};
    int Progressed = 0;         // kills after which the sequence had grown
    int DamagedOlderSlots = 0;  // restarts that found the other slot unusable
};

class Chain {
public:
    Chain(fs::path dir, uint64_t seed, int kills, bool inService)
        : dir_(std::move(dir)), dice_(seed), kills_(kills), inService_(inService) {}

    ChainResult Run() {
        fs::create_directories(dir_);
        fs::create_symlink(kCombTab, dir_ / "comb.tab");
        if (inService_) StartInService();
        for (int i = 0; i < kills_ && result_.Failure.empty(); ++i) KillOnce(i);
        if (result_.Failure.empty()) FinalRun();
        return std::move(result_);
    }

private:
    std::vector<std::string> Args(int64_t ticksWanted) {
        std::vector<std::string> args = {kProgram, "--headless", "--ticks"};
        args.push_back(ticksWanted < 0 ? kTicksForever : std::to_string(ticksWanted));
        args.insert(args.end(), {"--seed", std::to_string(dice_.Seed()), "--keys", "keys.txt", "--state", kStateName});
        return args;
    }

    void Fail(const std::string& what) {
        if (result_.Failure.empty()) result_.Failure = dir_.string() + ": " + what;
    }

    std::string Stderr() { return ReadText(dir_ / "stderr.txt"); }

    // Waits until the state file holds sequence `target` or later; false
    // (with the fault noted) when the program ended first.
    bool WaitForSequence(Child& child, uint64_t target, Clock::time_point started) {
        const uint64_t before = last_.Sequence();
        for (;;) {
            const SavedState now = ReadState(dir_ / kStateName, false);
            if (now.Sequence() > before && !firstSaveSeen_) {
                firstSaveSeen_ = true;
                const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
                startUpSeconds_ = 0.7 * startUpSeconds_ + 0.3 * seconds;
            }
            if (now.Sequence() >= target) return true;
            int status = 0;
            if (child.Ended(status)) {
                Fail("the program ended by itself (" + StatusText(status) + ") while it should be playing; stderr:\n" +
                     Stderr());
                return false;
            }
            if (Clock::now() - started > kNoProgressLimit) {
                Fail("the program saved nothing new for minutes; stderr:\n" + Stderr());
                return false;
            }
            std::this_thread::sleep_for(microseconds(1000));
        }
    }

    void WriteScript() {
        std::ofstream keys(dir_ / "keys.txt");
        keys << PlayScript(dice_, last_.Valid() ? last_.M.GameState : static_cast<uint8_t>(gsIdle));
    }

    // A machine in service: the state of a first start-up, then a long
    // history of stakes put behind it (money in and staked, nothing won yet),
    // as the state file of a machine in a hall holds. The payout control
    // then lets wins through from the first spin; a new machine takes in
    // more than two thousand credits before it pays anything.
    void StartInService() {
        SavedState first;
        if (!RunToTheEnd(0, "the first start-up", first)) return;
        Machine m = first.M;
        m.TotalIn = WrapAdd(m.TotalIn, kStakesInService);
        m.MoneyInserted = WrapAdd(m.MoneyInserted, kStakesInService);
        // Its meters saw those bills and stakes.
        Audit a = first.A;
        a.Count(Meter::bills_in_money, static_cast<uint32_t>(kStakesInService));
        a.Count(Meter::coin_in, static_cast<uint32_t>(kStakesInService));
        const std::vector<uint8_t> slot = MakeStateSlot(first.Sequence() + 1, EncodeSavedState(m, a));
        {
            // The slot, and the log where the ring keeps it.
            std::vector<uint8_t> file = slot;
            for (const AuditEvent& e : a.Events) {
                const std::vector<uint8_t> record = MakeEventRecord(e);
                const size_t at = EventRecordOffset(e.Seq);
                if (file.size() < at + record.size()) file.resize(at + record.size(), 0);
                std::copy(record.begin(), record.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
            }
            std::ofstream out(dir_ / kStateName, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
        last_ = ReadState(dir_ / kStateName);
        if (!last_.Valid() || MoneyImbalance(last_.M) != 0) Fail("the state of a machine in service was not written");
    }

    void KillOnce(int index) {
        WriteScript();
        const uint64_t before = last_.Sequence();
        const double pick = dice_.Real(0, 1);
        const KillMoment moment = pick < 0.15 ? KillMoment::StartUp : pick < 0.3 ? KillMoment::FirstSave
                                                                                 : KillMoment::DeepPlay;
        // Deep kills spread over the saves log-uniformly: as many land in
        // ticks 2-4 of a run as in ticks 1500-3000.
        const uint64_t deep = static_cast<uint64_t>(std::exp(dice_.Real(std::log(2.0), std::log(kDeepestKill))));
        const double startUpDelay = dice_.Real(0, 1.2 * startUpSeconds_);
        const int lastDelay = dice_.Between(0, 2500);

        const Clock::time_point started = Clock::now();
        firstSaveSeen_ = false;
        Child child(Args(-1), dir_, dir_ / "stderr.txt");
        if (!child.Started()) return Fail("cannot start " + std::string(kProgram));
        switch (moment) {
            case KillMoment::StartUp:
                std::this_thread::sleep_for(std::chrono::duration<double>(startUpDelay));
                break;
            case KillMoment::FirstSave:
                if (!WaitForSequence(child, before + 1, started)) return;
                break;
            case KillMoment::DeepPlay:
                if (!WaitForSequence(child, before + deep, started)) return;
                break;
        }
        if (moment != KillMoment::StartUp) std::this_thread::sleep_for(microseconds(lastDelay));
        int status = 0;
        if (child.Ended(status))
            return Fail("the program ended by itself (" + StatusText(status) + "); stderr:\n" + Stderr());
        status = child.KillAndWait();
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return Fail("the program ended with " + StatusText(status) + " instead of being killed; stderr:\n" +
                        Stderr());

        const SavedState after = ReadState(dir_ / kStateName);
        const std::string label = "kill " + std::to_string(index + 1) + ": ";
        if (!Check(after, label, moment != KillMoment::StartUp)) return;
        ++result_.Kills;
        ++result_.ByMoment[static_cast<int>(moment)];
        if (after.Sequence() > before) ++result_.Progressed;
        ++result_.States[after.Valid() ? after.M.GameState : 0];
        if (after.Valid() && after.M.FreeGames > 0) ++result_.FreeGameKills;
        last_ = after;
    }

    // The checks after a run: the file, the run's stderr, the machine.
    bool Check(const SavedState& after, const std::string& label, bool mustHaveSaved) {
        const uint64_t before = last_.Sequence();
        const std::string err = Stderr();
        std::vector<std::string> others;
        const std::optional<uint64_t> restored = RestoredSequence(err, others);
        auto fail = [&](const std::string& what) {
            Fail(label + what + " (sequence before the run " + std::to_string(before) + ", after " +
                 std::to_string(after.Sequence()) + "); stderr:\n" + err);
            return false;
        };
        for (const std::string& line : others)
            if (line.find("the other slot") == std::string::npos) return fail("unexpected output: " + line);
        if (restored && err.find("the other slot") != std::string::npos) ++result_.DamagedOlderSlots;

        if (after.Size > 0 && !after.Valid()) return fail("the state file has no valid slot: " + after.Contents.Fault);
        if (last_.Valid() && !after.Valid()) return fail("the saved state is gone");
        if (after.Sequence() < before) return fail("the sequence number went backwards");
        if (mustHaveSaved && after.Sequence() == before) return fail("the saves seen during the run are not in the file");
        if (restored && (before == 0 || *restored != before))
            return fail("the program said it goes on from saved state " + std::to_string(*restored));
        if (before > 0 && after.Sequence() > before && !restored)
            return fail("the program saved without saying it went on from saved state " + std::to_string(before));
        if (!after.Valid()) return true;

        const Machine& m = after.M;
        if (MoneyImbalance(m) != 0)
            return fail("the money does not balance: off by " + std::to_string(MoneyImbalance(m)) + " tenths, credit " +
                        std::to_string(m.Credit));
        if (m.Credit < 0) return fail("the credit is negative: " + std::to_string(m.Credit));
        if (!IsGameStateCode(m.GameState)) return fail("GameState " + std::to_string(m.GameState) + " is no state");
        if (last_.Valid()) {
            // Meters that only ever count up: an older state brought back
            // would show as one of them going down.
            const Machine& was = last_.M;
            const std::pair<const char*, std::pair<int32_t, int32_t>> meters[] = {
                {"MoneyInserted", {was.MoneyInserted, m.MoneyInserted}},
                {"MoneyPaidOut", {was.MoneyPaidOut, m.MoneyPaidOut}},
                {"MoneyDiscarded", {was.MoneyDiscarded, m.MoneyDiscarded}},
                {"TotalIn", {was.TotalIn, m.TotalIn}}};
            for (const auto& [name, values] : meters)
                if (values.second < values.first)
                    return fail(std::string(name) + " went down from " + std::to_string(values.first) + " to " +
                                std::to_string(values.second));
        }
        return CheckAudit(after, fail);
    }

    // The audit after a run: the meters follow the machine's counters and
    // never go back (coin_out follows TotalOut, which a free-game series'
    // end takes back for a moment), the log holds every event once, in
    // order, and the events seen after the last kill are all still there.
    template <class Fail>
    bool CheckAudit(const SavedState& after, const Fail& fail) {
        const Audit& a = after.A;
        if (const std::string e = CheckMeters(after.M, a); !e.empty()) return fail("the meters disagree: " + e);
        const size_t expected = std::min<uint64_t>(a.LastEventSeq, kEventLogSize);
        if (a.Events.size() != expected)
            return fail("the log holds " + std::to_string(a.Events.size()) + " events of the last " +
                        std::to_string(expected));
        for (size_t i = 0; i < a.Events.size(); ++i)
            if (a.Events[i].Seq != a.LastEventSeq - a.Events.size() + 1 + i)
                return fail("the log's event " + std::to_string(i) + " is number " + std::to_string(a.Events[i].Seq));
        // The recall holds the games from the first one, numbered one after
        // the other, the newest last; the game in progress is the last spin.
        const Recall& recall = a.GameRecall;
        if (recall.Games.size() != std::min<uint64_t>(recall.LastNumber, kRecallGames))
            return fail("the recall holds " + std::to_string(recall.Games.size()) + " games of the last " +
                        std::to_string(recall.LastNumber));
        for (size_t i = 0; i < recall.Games.size(); ++i) {
            const RecallGame& g = recall.Games[i];
            if (g.Number != recall.LastNumber - recall.Games.size() + 1 + i || !g.Complete)
                return fail("the recall's game " + std::to_string(i) + " is number " + std::to_string(g.Number) +
                            (g.Complete ? "" : ", not complete"));
        }
        if (recall.InGame ? recall.Current.Number != a.GameNumber() || recall.Current.Number != recall.LastNumber + 1
                          : recall.LastNumber != a.GameNumber())
            return fail("the recall's newest game " + std::to_string(recall.InGame ? recall.Current.Number : recall.LastNumber) +
                        " is not the last spin " + std::to_string(a.GameNumber()));
        if (!last_.Valid()) return true;
        const Audit& was = last_.A;
        for (int i = 0; i < kMeterCount; ++i) {
            const Meter meter = static_cast<Meter>(i);
            if (meter == Meter::coin_out) continue;
            if (a.Lifetime[meter] < was.Lifetime[meter])
                return fail(std::string("the meter ") + MeterName(meter) + " went back from " +
                            std::to_string(was.Lifetime[meter]) + " to " + std::to_string(a.Lifetime[meter]));
        }
        if (a.LastEventSeq < was.LastEventSeq) return fail("the log lost its newest events");
        for (const AuditEvent& e : was.Events) {
            if (e.Seq + kEventLogSize <= a.LastEventSeq) continue;  // left the log since
            const AuditEvent& now = a.Events[e.Seq - (a.LastEventSeq - a.Events.size() + 1)];
            if (!(now == e)) return fail("the log's event " + std::to_string(e.Seq) + " changed after a restart");
        }
        // The recall: every game completed before the kill once, in order,
        // unchanged; the game in progress at the kill goes on or is complete.
        const Recall& r = a.GameRecall;
        const Recall& rw = was.GameRecall;
        if (r.LastNumber < rw.LastNumber) return fail("the recall lost its newest games");
        if (rw.InGame && r.LastNumber < rw.Current.Number &&
            !(r.InGame && r.Current.Number == rw.Current.Number))
            return fail("the game " + std::to_string(rw.Current.Number) + " in progress at the kill is gone");
        for (const RecallGame& g : rw.Games) {
            if (g.Number + kRecallGames <= r.LastNumber) continue;  // left the recall since
            const RecallGame& now = r.Games[r.Games.size() - 1 - (r.LastNumber - g.Number)];
            if (!(now == g)) return fail("the recalled game " + std::to_string(g.Number) + " changed after a restart");
        }
        // Every start-up after the first is a restore in the log.
        if (a.Lifetime[Meter::power_ups] > was.Lifetime[Meter::power_ups] &&
            a.Lifetime[Meter::restores] == was.Lifetime[Meter::restores])
            return fail("a start-up from the saved state is not counted as a restore");
        return true;
    }

    // A last run that is let finish: it goes on from the last state and ends
    // with status 0, leaving a state that balances.
    void FinalRun() {
        SavedState after;
        if (RunToTheEnd(kFinalTicks, "the last run, not killed,", after)) last_ = after;
    }

    // A run of `ticks` ticks that is let finish: status 0 and a valid state
    // that passes the checks.
    bool RunToTheEnd(int64_t ticks, const std::string& what, SavedState& after) {
        WriteScript();
        int status = 0;
        {
            Child child(Args(ticks), dir_, dir_ / "stderr.txt");
            if (!child.Started()) {
                Fail("cannot start " + std::string(kProgram));
                return false;
            }
            status = child.Wait();
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Fail(what + " ended with " + StatusText(status) + "; stderr:\n" + Stderr());
            return false;
        }
        after = ReadState(dir_ / kStateName);
        if (!Check(after, what + ": ", true)) return false;
        if (!after.Valid()) Fail(what + " left no valid state");
        return after.Valid();
    }

    fs::path dir_;
    Dice dice_;
    int kills_;
    bool inService_;
    ChainResult result_;
    SavedState last_;  // after the last kill; nothing before the first run
    double startUpSeconds_ = 0.3;  // spawn to first save, averaged
    bool firstSaveSeen_ = false;
};

// ---------------------------------------------------------------- the test

int CoresToUse() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
    return std::clamp(cores, 2, 12);
}

fs::path WorkBase() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

std::string StateName(int code) {
    static constexpr std::pair<int, const char*> kNames[] = {
        {0, "(nothing saved yet)"}, {gsIdle, "Idle"}, {gsSpin, "Spin"}, {gsWinShow, "WinShow"},
        {gsWinWait, "WinWait"}, {gsCollect, "Collect"}, {gsBonusScatter, "BonusScatter"},
        {gsFreeScatter, "FreeScatter"}, {gsFreeGamesEnd, "FreeGamesEnd"}, {gsCardDeal, "CardDeal"},
        {gsCardChoice, "CardChoice"}, {gsCardReveal, "CardReveal"}, {gsCardWin, "CardWin"},
        {gsCardLose, "CardLose"}, {gsCardDraw, "CardDraw"}, {gsCardReplace, "CardReplace"},
        {gsBonusIntro, "BonusIntro"}, {gsBonusPick, "BonusPick"}, {gsBonusOpen, "BonusOpen"},
        {gsBonusMultPick, "BonusMultPick"}, {gsBonusMultOpen, "BonusMultOpen"}, {gsBonusMultWin, "BonusMultWin"},
        {gsBonusMultLose, "BonusMultLose"}, {gsSuperWin, "SuperWin"}, {gsSuperWinDigit, "SuperWinDigit"},
        {gsAttract, "Attract"}, {gsHelp, "Help"}, {gsPayout, "Payout"}, {gsService, "Service"}};
    for (const auto& [c, name] : kNames)
        if (c == code) return name;
    return std::to_string(code);
}

bool IsFeature(int code) {
    return (code >= gsBonusScatter && code <= gsFreeGamesEnd) || (code >= gsCardDeal && code <= gsCardReplace) ||
           (code >= gsBonusIntro && code <= gsBonusMultLose) || code == gsSuperWin || code == gsSuperWinDigit;
}

TEST(CrashTest, KilledAtRandomMomentsTheMachineGoesOnWithEveryCreditKept) {
    ASSERT_TRUE(fs::exists(kCombTab)) << kCombTab << " is missing: run the test through ctest, whose set-up test "
                                      << "builds it, or run \"korvath --headless --ticks 0\" in the build folder";
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram << " is missing: build the korvath target";

    uint64_t seed = std::random_device{}();
    if (const char* s = std::getenv("KORVATH_CRASH_SEED"); s && *s) seed = std::strtoull(s, nullptr, 10);
    const int chains = CoresToUse();
    const fs::path base = WorkBase() / ("korvath-crash-" + std::to_string(getpid()));
    std::cout << "crash test: " << kKills << " kills in " << chains << " chains under " << base << ", seed " << seed
              << " (KORVATH_CRASH_SEED=" << seed << " plays the same scripts again)" << std::endl;

    std::error_code ec;
    fs::remove_all(base, ec);  // a folder of an earlier process with this id
    const Clock::time_point started = Clock::now();
    std::vector<ChainResult> results(chains);
    {
        std::vector<std::thread> threads;
        for (int c = 0; c < chains; ++c) {
            const int kills = kKills / chains + (c < kKills % chains ? 1 : 0);
            threads.emplace_back([&results, c, kills, &base, seed] {
                // Every other chain begins with a machine in service, the
                // rest with no state file at all.
                try {
                    Chain chain(base / ("chain" + std::to_string(c)), seed + 7919 * static_cast<uint64_t>(c + 1),
                                kills, c % 2 == 0);
                    results[c] = chain.Run();
                } catch (const std::exception& e) {
                    results[c].Failure = std::string("chain ") + std::to_string(c) + ": " + e.what();
                }
            });
        }
        for (std::thread& t : threads) t.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    ChainResult all;
    bool failed = false;
    for (const ChainResult& r : results) {
        if (!r.Failure.empty()) {
            ADD_FAILURE() << r.Failure;
            failed = true;
        }
        all.Kills += r.Kills;
        all.Progressed += r.Progressed;
        all.FreeGameKills += r.FreeGameKills;
        all.DamagedOlderSlots += r.DamagedOlderSlots;
        for (int i = 0; i < 3; ++i) all.ByMoment[i] += r.ByMoment[i];
        for (const auto& [state, n] : r.States) all.States[state] += n;
    }
    std::cout << "crash test: " << all.Kills << " kills in " << seconds << " s (" << all.ByMoment[0]
              << " in start-up, " << all.ByMoment[1] << " right after the first save, " << all.ByMoment[2]
              << " deep in play); the saved state grew in " << all.Progressed << " of them; " << all.FreeGameKills
              << " with free games running; " << all.DamagedOlderSlots << " restarts found the other slot unusable"
              << std::endl;
    std::cout << "crash test: the saved state after the kills:";
    int spins = 0, wins = 0, features = all.FreeGameKills;
    for (const auto& [state, n] : all.States) {
        std::cout << ' ' << StateName(state) << ' ' << n;
        spins += state == gsSpin ? n : 0;
        wins += state == gsWinShow || state == gsWinWait || state == gsCollect ? n : 0;
        features += IsFeature(state) ? n : 0;
    }
    std::cout << std::endl;
    if (failed) {
        std::cout << "crash test: the folders are kept for a look: " << base << std::endl;
        return;
    }
    EXPECT_EQ(all.Kills, kKills);
    // The kills must have met the machine at work, not only in the idle state.
    EXPECT_GT(spins, 0) << "no kill landed while the reels spin";
    EXPECT_GT(wins, 0) << "no kill landed while a win is shown or counted";
    EXPECT_GT(features, 0) << "no kill landed in the double-up, the bonus game, free games or a super win";
    fs::remove_all(base, ec);
}

// ------------------------------------------------------------ the lockups

// One folder and its state file for the lockup cases: the program started on
// it, its stderr watched, the state read back.
class LockupRig {
public:
    explicit LockupRig(const std::string& name)
        : dir_(WorkBase() / ("korvath-lockup-" + std::to_string(getpid()) + "-" + name)) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        fs::create_symlink(kCombTab, dir_ / "comb.tab");
    }
    ~LockupRig() {
        std::error_code ec;
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_, ec);
    }
    fs::path State() const { return dir_ / kStateName; }
    std::string Stderr() const { return ReadText(dir_ / "stderr.txt"); }

    std::unique_ptr<Child> Start(const std::string& keys, int64_t ticks) {
        std::ofstream(dir_ / "keys.txt", std::ios::trunc) << keys;
        const std::vector<std::string> args = {kProgram, "--headless", "--ticks",
                                               ticks < 0 ? kTicksForever : std::to_string(ticks), "--seed", "5",
                                               "--keys", "keys.txt", "--state", kStateName};
        return std::make_unique<Child>(args, dir_, dir_ / "stderr.txt");
    }
    // A run let finish; its exit status.
    int Finish(const std::string& keys, int64_t ticks) {
        const std::unique_ptr<Child> child = Start(keys, ticks);
        const int status = child->Wait();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
    }
    // Until stderr holds `text`; false after the limit.
    bool WaitForLine(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) const {
        const Clock::time_point until = Clock::now() + limit;
        while (Stderr().find(text) == std::string::npos) {
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(microseconds(2000));
        }
        return true;
    }

private:
    fs::path dir_;
};

// Bills every 30 ticks from tick 1 to `last`.
std::string Bills(int last, int from = 1) {
    std::ostringstream k;
    for (int t = from; t <= last; t += 30) k << t << ' ' << kKeyBill << " 0\n";
    return k.str();
}

void LimitFileSize(pid_t pid, rlim_t bytes) {
    rlimit limit{};
    ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, nullptr, &limit), 0);
    limit.rlim_cur = bytes;
    ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
}

// The saved state is whole, balances and agrees with its meters.
void ExpectSound(const SavedState& s, const std::string& when) {
    ASSERT_TRUE(s.Valid()) << when << ": " << s.Contents.Fault;
    EXPECT_EQ(MoneyImbalance(s.M), 0) << when;
    EXPECT_EQ(CheckMeters(s.M, s.A), "") << when;
}

TEST(CrashTest, KilledDuringASaveFailureNothingIsLostAndASaveThatSucceedsGoesOn) {
    ASSERT_TRUE(fs::exists(kCombTab)) << kCombTab << " is missing: run the test through ctest";
    for (const bool lifted : {false, true}) {
        SCOPED_TRACE(lifted ? "the storage comes back, then a kill" : "a kill while the save fails");
        LockupRig rig(lifted ? "lifted" : "killed");
        ASSERT_EQ(rig.Finish(Bills(600, 450), 600), 0) << rig.Stderr();
        const SavedState before = ReadState(rig.State());
        ExpectSound(before, "before");

        const std::unique_ptr<Child> child = rig.Start(Bills(100000), -1);
        ASSERT_TRUE(child->Started());
        // Once it plays (its first save is part of the start-up), the next
        // event record that lies past the end of the file fails.
        const Clock::time_point until = Clock::now() + std::chrono::seconds(60);
        while (ReadState(rig.State(), false).Sequence() <= before.Sequence() && Clock::now() < until)
            std::this_thread::sleep_for(microseconds(1000));
        LimitFileSize(child->Pid(), fs::file_size(rig.State()));
        ASSERT_TRUE(rig.WaitForLine("korvath: the machine is locked up until its state can be saved")) << rig.Stderr();
        const SavedState failed = ReadState(rig.State());
        ExpectSound(failed, "at the failure");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const SavedState still = ReadState(rig.State());
        EXPECT_EQ(still.Sequence(), failed.Sequence()) << "a locked machine saves nothing new: it plays nothing";
        EXPECT_GE(failed.M.MoneyInserted, before.M.MoneyInserted);

        uint64_t lastSeen = still.Sequence();
        if (lifted) {
            LimitFileSize(child->Pid(), RLIM_INFINITY);
            ASSERT_TRUE(rig.WaitForLine("is saved again: the machine goes on")) << rig.Stderr();
            // It plays on: more bills are saved.
            const Clock::time_point until = Clock::now() + std::chrono::seconds(60);
            while (ReadState(rig.State(), false).Sequence() < still.Sequence() + 50 && Clock::now() < until)
                std::this_thread::sleep_for(microseconds(2000));
            lastSeen = ReadState(rig.State(), false).Sequence();
            EXPECT_GE(lastSeen, still.Sequence() + 50);
        }
        child->KillAndWait();
        const SavedState after = ReadState(rig.State());
        ExpectSound(after, "after the kill");
        EXPECT_GE(after.Sequence(), lastSeen);
        if (lifted) {
            bool failure = false, again = false;
            for (const AuditEvent& e : after.A.Events) {
                failure = failure || e.Code == EventCode::save_failed;
                again = again || e.Code == EventCode::saving_again;
            }
            EXPECT_TRUE(failure && again) << "the log holds the failure and the save that succeeded";
        }

        // The next start goes on from exactly that state and plays.
        ASSERT_EQ(rig.Finish(Bills(300), 300), 0) << rig.Stderr();
        EXPECT_NE(rig.Stderr().find("saved state " + std::to_string(after.Sequence()) + ")"), std::string::npos)
            << rig.Stderr();
        const SavedState next = ReadState(rig.State());
        ExpectSound(next, "after the restart");
        EXPECT_GT(next.M.MoneyInserted, after.M.MoneyInserted);
    }
}

TEST(CrashTest, KilledDuringAMeterLockupNothingIsLostAndTheRamClearPlaysOn) {
    ASSERT_TRUE(fs::exists(kCombTab)) << kCombTab << " is missing: run the test through ctest";
    LockupRig rig("meters");
    ASSERT_EQ(rig.Finish(Bills(600, 450), 600), 0) << rig.Stderr();
    SavedState s = ReadState(rig.State());
    ExpectSound(s, "before");
    ASSERT_EQ(s.M.GameState, gsIdle);
    // Credit from nothing: the meters no longer balance.
    s.M.Credit += 5000;
    {
        const std::vector<uint8_t> slot = MakeStateSlot(s.Sequence() + 1, EncodeSavedState(s.M, s.A));
        std::fstream f(rig.State(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>((1 - s.Contents.Newest) * kStateSlotSize));
        f.write(reinterpret_cast<const char*>(slot.data()), static_cast<std::streamsize>(slot.size()));
    }
    // A key far ahead keeps the run going while it stands locked.
    const std::unique_ptr<Child> child = rig.Start(Bills(600) + "900000000 48 0\n", -1);
    ASSERT_TRUE(rig.WaitForLine("korvath: the machine is locked up. Meter error: call the attendant")) << rig.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    child->KillAndWait();
    const SavedState locked = ReadState(rig.State());
    ASSERT_TRUE(locked.Valid());
    EXPECT_EQ(locked.A.Locked, Lockup::meters);
    EXPECT_EQ(locked.M.Credit, s.M.Credit) << "no bill was taken";
    EXPECT_EQ(locked.M.MoneyInserted, s.M.MoneyInserted);

    // Restarted it stays locked: status 3, nothing played.
    EXPECT_EQ(rig.Finish(Bills(300), 300), 3) << rig.Stderr();
    EXPECT_NE(rig.Stderr().find("still locked up. Meter error"), std::string::npos) << rig.Stderr();
    EXPECT_EQ(ReadState(rig.State()).M.MoneyInserted, s.M.MoneyInserted);

    // The attendant's RAM clear: from the start values it plays and balances.
    const std::string clear = "1 113 0\n2 57 0\n3 13 0\n4 113 0\n";
    ASSERT_EQ(rig.Finish(clear + Bills(900, 450), 900), 0) << rig.Stderr();
    const SavedState cleared = ReadState(rig.State());
    ExpectSound(cleared, "after the RAM clear");
    EXPECT_EQ(cleared.A.Locked, Lockup::none);
    EXPECT_GT(cleared.M.MoneyInserted, 0);
    bool logged = false;
    for (const AuditEvent& e : cleared.A.Events) logged = logged || (e.Code == EventCode::ram_clear && e.Amount == s.M.Credit);
    EXPECT_TRUE(logged) << "the clear is in the log with the credit it cleared";
    // A kill after the clear loses nothing either.
    const std::unique_ptr<Child> again = rig.Start(Bills(100000), -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    again->KillAndWait();
    ExpectSound(ReadState(rig.State()), "killed after the clear");
}

// ------------------------------------------------------ damaged state files

// A state file of random bytes: the program, killed at a random moment of
// its start-up (often between keeping the copy and the first save) or
// running out of room for its first save, must leave a file that is still
// damaged or that holds the lockup; a restart is locked up, never a first
// start with the start credit. `limit`: the most the file may grow to, 0 for
// no limit (then the whole program runs under prlimit).
struct DamagedCase {
    fs::path Dir;        // its folder: comb.tab, the keys, stderr
    fs::path State;      // the state file, maybe on another file system
    uint64_t Limit = 0;  // a file size limit for the program (as a full disk), 0 for none
};

// Writes `bytes` random bytes as the state file; returns them.
std::string WriteNoise(const fs::path& p, size_t bytes, Dice& dice) {
    std::string noise(bytes, '\0');
    for (char& c : noise) c = static_cast<char>(dice.Between(0, 255));
    std::ofstream(p, std::ios::binary | std::ios::trunc) << noise;
    return noise;
}

std::vector<std::string> DamagedArgs(const DamagedCase& c, int64_t ticks) {
    std::vector<std::string> args;
    if (c.Limit > 0) args = {"/usr/bin/prlimit", "--fsize=" + std::to_string(c.Limit)};
    args.insert(args.end(), {kProgram, "--headless", "--ticks", ticks < 0 ? kTicksForever : std::to_string(ticks),
                             "--seed", "3", "--keys", "keys.txt", "--state", c.State.string()});
    return args;
}

// The state after a kill or a failed start: still damaged, or the lockup
// saved, and no bill taken. Empty when so, else what is wrong.
std::string DamagedStillLocked(const DamagedCase& c) {
    const SavedState s = ReadState(c.State);
    if (s.Size == 0) return "the state file is empty: the next start would be a first start";
    if (!s.Valid()) return {};
    if (s.A.Locked != Lockup::memory) return "the saved machine is not locked up";
    if (s.M.MoneyInserted != 0) return "a bill was taken";
    if (s.A.Lifetime[Meter::state_faults] == 0) return "state_faults is 0";
    return {};
}

TEST(CrashTest, KilledOrOutOfRoomInTheStartUpOnADamagedFileItNeverStartsAfresh) {
    ASSERT_TRUE(fs::exists(kCombTab)) << kCombTab << " is missing: run the test through ctest";
    uint64_t seed = std::random_device{}();
    if (const char* e = std::getenv("KORVATH_CRASH_SEED"); e && *e) seed = std::strtoull(e, nullptr, 10);
    std::cout << "damaged files: seed " << seed << " (KORVATH_CRASH_SEED)" << std::endl;
    const fs::path base = WorkBase() / ("korvath-damaged-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(base, ec);

    // Plain files, and files that cannot grow (their first save fails).
    const int chains = std::min(CoresToUse(), 4);
    const int perChain = std::max(4, kKills / 160);
    std::vector<std::string> failures(chains);
    std::vector<int> moments(chains);
    std::vector<std::thread> threads;
    for (int t = 0; t < chains; ++t) {
        threads.emplace_back([&, t] {
            Dice dice(seed + 104729 * static_cast<uint64_t>(t + 1));
            DamagedCase c;
            c.Dir = base / ("chain" + std::to_string(t));
            c.State = c.Dir / kStateName;
            fs::create_directories(c.Dir);
            fs::create_symlink(kCombTab, c.Dir / "comb.tab");
            std::ofstream(c.Dir / "keys.txt") << Bills(100000);
            const size_t sizes[] = {100, kStateSlotSize, 2 * kStateSlotSize, kStateFileSizeWithRecall};
            double startUp = 0.3;  // seconds from the spawn to the copy kept, averaged
            for (int i = 0; i < perChain && failures[t].empty(); ++i) {
                const size_t size = sizes[dice.Between(0, 3)];
                c.Limit = dice.Chance(0.3) ? size : 0;
                const std::string what = "run " + std::to_string(i) + " on " + std::to_string(size) +
                                         " random bytes" + (c.Limit ? ", the file unable to grow" : "");
                fs::remove(c.State, ec);
                for (const auto& e : fs::directory_iterator(c.Dir))
                    if (e.path().filename().string().rfind(std::string(kStateName) + ".bad", 0) == 0) fs::remove(e, ec);
                WriteNoise(c.State, size, dice);
                {
                    // Killed at a random moment of the start-up, or just after
                    // the copy was kept (before or in the first save).
                    const Clock::time_point spawned = Clock::now();
                    Child child(DamagedArgs(c, -1), c.Dir, c.Dir / "stderr.txt");
                    if (dice.Chance(0.5)) {
                        std::this_thread::sleep_for(microseconds(static_cast<int64_t>(dice.Real(0, startUp) * 1e6)));
                    } else {
                        int status = 0;
                        while (!fs::exists(c.State.string() + ".bad") && !child.Ended(status) &&
                               Clock::now() - spawned < std::chrono::seconds(60))
                            std::this_thread::sleep_for(microseconds(200));
                        startUp = 0.8 * startUp + 0.2 * std::chrono::duration<double>(Clock::now() - spawned).count();
                        std::this_thread::sleep_for(microseconds(dice.Between(0, 15000)));
                        ++moments[t];
                    }
                    child.KillAndWait();
                }
                if (const std::string fault = DamagedStillLocked(c); !fault.empty()) {
                    failures[t] = c.Dir.string() + ": " + what + ", killed: " + fault;
                    break;
                }
                // Started again and let run: locked up (status 3), or, when
                // the file cannot grow to hold the first save's events past
                // the slots, a first save that fails (status 1).
                const int status = Child(DamagedArgs(c, 200), c.Dir, c.Dir / "stderr.txt").Wait();
                const int want = c.Limit && size <= kEventRingOffset ? 1 : 3;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != want) {
                    failures[t] = c.Dir.string() + ": " + what + ", restarted: " + StatusText(status) + ", expected " +
                                  std::to_string(want) + "; " + ReadText(c.Dir / "stderr.txt");
                } else if (const std::string fault = DamagedStillLocked(c); !fault.empty()) {
                    failures[t] = c.Dir.string() + ": " + what + ", restarted: " + fault;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    bool failed = false;
    int nearSave = 0;
    for (int t = 0; t < chains; ++t) {
        nearSave += moments[t];
        if (!failures[t].empty()) {
            ADD_FAILURE() << failures[t];
            failed = true;
        }
    }
    std::cout << "damaged files: " << chains * perChain << " kills, " << nearSave
              << " of them just after the copy was kept" << std::endl;
    if (!failed) fs::remove_all(base, ec);
}

// A damaged file on a full file system (a 4 KiB RAM disk, mounted as root):
// the first save fails, the file stays damaged, and once there is room again
// the machine locks up.
TEST(CrashTest, ADamagedFileOnAFullDiskStaysDamagedUntilThereIsRoom) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small RAM disk needs root; the file size limit of the test "
                                        "above stands in for it";
    ASSERT_TRUE(fs::exists(kCombTab)) << kCombTab << " is missing: run the test through ctest";
    const fs::path base = fs::temp_directory_path() / ("korvath-fulldisk-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base / "disk");
    if (mount("tmpfs", (base / "disk").c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "cannot mount a RAM disk here: " << std::strerror(errno);
    DamagedCase c;
    c.Dir = base;
    c.State = base / "disk" / kStateName;
    fs::create_symlink(kCombTab, base / "comb.tab");
    std::ofstream(base / "keys.txt") << Bills(100000);
    Dice dice(5);
    const std::string noise = WriteNoise(c.State, 3000, dice);
    const int status = Child(DamagedArgs(c, 200), c.Dir, c.Dir / "stderr.txt").Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << StatusText(status);
    const std::string err = ReadText(base / "stderr.txt");
    EXPECT_NE(err.find("Disk full (while saving the event log)"), std::string::npos) << err;
    EXPECT_NE(err.find("no copy of it could be kept"), std::string::npos) << err;
    EXPECT_EQ(ReadText(c.State), noise) << "the damaged file is left as it was";

    // Room again.
    EXPECT_EQ(mount("tmpfs", (base / "disk").c_str(), "tmpfs", MS_REMOUNT, "size=1m"), 0) << std::strerror(errno);
    const int again = Child(DamagedArgs(c, 200), c.Dir, c.Dir / "stderr.txt").Wait();
    EXPECT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 3) << StatusText(again) << ReadText(base / "stderr.txt");
    EXPECT_EQ(DamagedStillLocked(c), "");
    EXPECT_TRUE(ReadState(c.State).Valid()) << "the lockup is saved";
    umount2((base / "disk").c_str(), MNT_DETACH);
    if (!::testing::Test::HasFailure()) fs::remove_all(base, ec);
}

}  // namespace
}  // namespace korvath
