#include "tests/soak/Soak.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "audit/Auditor.h"
#include "core/BuildConfig.h"
#include "core/CashMeters.h"
#include "floor/FloorLink.h"
#include "machine/Form.h"
#include "platform/HeadlessPlatform.h"
#include "state/StateFile.h"
#include "tests/aft/AftRig.h"

namespace korvath::soak {

namespace {

// A complete game's stake, win and features against what the meters moved
// over it, from the tick it began to the tick it was complete.
std::string CheckRecalledGame(const RecallGame& g, const MeterSet& from, const MeterSet& to) {
    if (g.Win < 0) return "its win is " + std::to_string(g.Win) + ", below zero";
    auto grew = [&](Meter meter) { return static_cast<int64_t>(to[meter] - from[meter]); };
    int64_t picked = 0;
    for (size_t i = 0; i < g.RoundsKept(); ++i) picked += g.Rounds[i].Pick > 0;
    struct Want {
        Meter meter;
        int64_t value;
    };
    const Want wants[] = {
        {Meter::coin_in, g.Stake},
        {Meter::coin_out, g.Win},
        {Meter::games_played, g.FreeIndex == 0},
        {Meter::free_games_played, g.FreeIndex > 0},
        {Meter::bonus_games, g.Bonus},
        {Meter::super_wins, g.SuperWin > 0},
        {Meter::super_win_paid, g.SuperWin},
        {Meter::free_game_series, g.FreeAwarded > 0},
        {Meter::bonus_won, g.Bonus && g.BonusWinAfter > g.BonusWinBefore ? g.BonusWinAfter - g.BonusWinBefore : 0},
    };
    for (const Want& w : wants)
        if (grew(w.meter) != w.value)
            return std::string(MeterName(w.meter)) + " grew by " + std::to_string(grew(w.meter)) + ", the game says " +
                   std::to_string(w.value);
    if (g.RoundCount <= kRecallRounds ? grew(Meter::double_up_rounds) != picked
                                      : grew(Meter::double_up_rounds) < picked)
        return "double_up_rounds grew by " + std::to_string(grew(Meter::double_up_rounds)) + ", the game shows " +
               std::to_string(picked) + " rounds played";
    return {};
}

std::unique_ptr<Platform> MakePlatform(const MachinePlan& plan, const SoakSetup& setup) {
    if (plan.Draws) return std::make_unique<HeadlessPlatform>(setup.AssetData);
    return std::make_unique<NullPlatform>();
}

// Start-up as the program does it, without loading comb.tab again.
void StartMachine(Machine& m, Platform& platform, const MachinePlan& plan, const SoakSetup& setup) {
    m.CombTable = setup.CombTable;
    m.Form1 = &platform;
    StartupOptions options;
    options.IniPath = plan.TestMode ? setup.TestModeIni : setup.PlainIni;
    options.Seed = plan.Seed;
    FormCreate(m, options);
}

std::string PlanText(const MachinePlan& plan) {
    std::ostringstream s;
    s << "machine seed " << plan.Seed << " (" << plan.Ticks << " ticks, " << (plan.Draws ? "drawing" : "not drawing")
      << (plan.TestMode ? ", test mode" : "") << (plan.Cashless ? ", cashless" : "") << ")";
    return s.str();
}

// The floor system of a cashless machine, on the soak's thread: it
// registers the machine and then, now and then while the machine is idle,
// moves money onto it or takes some off, by the long polls 72 and 73 the
// link answers; the machine applies each at the start of the tick that
// follows the poll, as in the cabinet. Among them, amounts that are not
// whole credits, more than the credit, and transaction IDs used before,
// which the machine must refuse. The link's thread has no port: nothing
// else reaches the link. What the host does follows from the plan's seed
// and the machine alone.
class CashlessHost {
public:
    CashlessHost(uint32_t seed, const Machine& m, Audit& a) : random_(seed ^ 0xA5F7u) {
        FloorLinkSetup s;
        s.Config.address = 1;
        s.Config.asset = aft::test::kAsset;
        s.Config.serial = "SOAK";
        s.Aft.enabled = true;
        s.Aft.transferLimitCents = kFloorCreditLimitCents;
        s.WallClock = [] { return kHostTime; };
        link_ = std::make_unique<FloorLink>(std::move(s));
        link_->PowerUp(a, {}, {}, false);
        link_->Publish(m, a, 0);
    }

    // At the start of a tick: the host's poll of this moment, then what the
    // machine applies of the host's requests.
    void BeforeTick(Machine& m, Audit& a, int64_t tick) {
        if (tick == 1) Poll(Registration(0x00));
        if (tick == 2) Poll(Registration(0x01));
        if (tick > 2 && FloorIdle(m) && Next(300) == 0) {
            const std::optional<sas::Answer> a72 = Poll(Transfer(m));
            if (!a72 || a72->bytes.size() < 5 || a72->bytes[4] != aft::status::kPending) ++refused_;
        }
        link_->ApplyHostCommands(m, a, kHostTime, true);
    }
    void AfterTick(const Machine& m, const Audit& a, int64_t tick) { link_->Publish(m, a, static_cast<uint64_t>(tick)); }
    // The requests the link refused at once.
    int64_t Refused() const { return refused_; }

private:
    static constexpr int64_t kHostTime = 1797607947;

    uint32_t Next(uint32_t n) { return n > 0 ? static_cast<uint32_t>(random_() % n) : 0; }
    std::optional<sas::Answer> Poll(const std::vector<uint8_t>& poll) {
        return link_->CashlessLink()->LongPoll(poll, sas::SasView{}, sas::Time{}, kHostTime);
    }
    static std::vector<uint8_t> Registration(uint8_t code) {
        std::vector<uint8_t> m{0x01, 0x73, 0x1D, code};
        for (int i = 0; i < 4; ++i) m.push_back(static_cast<uint8_t>(aft::test::kAsset >> (8 * i)));
        const aft::Key k = aft::test::TestKey();
        m.insert(m.end(), k.begin(), k.end());
        for (int i = 0; i < 4; ++i) m.push_back(0x10);
        return aft::test::WithCrc(m);
    }
    // In or out, a few credits or many, now and then the whole credit or
    // more than there is; one in eight not whole credits, one in twelve an
    // ID used before.
    std::vector<uint8_t> Transfer(const Machine& m) {
        const uint64_t value = static_cast<uint64_t>(m.Denominations[m.DenominationIndex]) * 10;  // cents
        const uint64_t credits = m.Credit > 0 ? static_cast<uint64_t>(m.Credit) * 10 / value : 0;
        aft::test::Request r;
        r.id = "SOAK" + std::to_string(++made_);
        if (made_ > 1 && Next(12) == 0) r.id = "SOAK" + std::to_string(1 + Next(static_cast<uint32_t>(made_ - 1)));
        if (credits > 0 && Next(2) == 0) {
            r.type = aft::type::kToHost;
            r.code = Next(3) == 0 ? aft::code::kPartialAllowed : aft::code::kFullOnly;
            r.cashable = (Next(4) == 0 ? credits + Next(3) : 1 + Next(static_cast<uint32_t>(credits))) * value;
        } else {
            r.cashable = (1 + Next(Next(5) == 0 ? 2000 : 50)) * value;
        }
        if (Next(8) == 0) r.cashable += 1 + Next(static_cast<uint32_t>(value - 1));
        return r.Bytes();
    }

    std::mt19937 random_;
    std::unique_ptr<FloorLink> link_;
    uint64_t made_ = 0;
    int64_t refused_ = 0;
};

// Writes the key history (and the test-mode game.ini) where a developer can
// replay the run, and says how.
std::string DescribeFailure(const MachinePlan& plan, const SoakSetup& setup, int64_t tick, const std::string& fault,
                            const std::vector<KeyEvent>& keys) {
    std::ostringstream s;
    s << PlanText(plan) << ", tick " << tick << ": " << fault << ".\n";
    s << "last keys (tick key shift):";
    for (size_t i = keys.size() > 20 ? keys.size() - 20 : 0; i < keys.size(); ++i)
        s << " " << keys[i].Tick << ":" << keys[i].Key << ":" << int(keys[i].Shift);
    s << "\n";
    const std::string dir = setup.FailureDir.empty() ? std::string(".") : setup.FailureDir;
    ::mkdir(dir.c_str(), 0777);  // made on the first failure
    const std::string stem = dir + "/soak-seed" + std::to_string(plan.Seed);
    std::ofstream(stem + ".keys") << "# " << PlanText(plan) << ", failed at tick " << tick << "\n"
                                  << KeyScript(keys);
    std::string ini = "(none)";
    if (plan.TestMode) {
        ini = stem + ".ini";
        std::ofstream(ini) << "[MAIN]\ntestmode=" << TestModeCode << "\n";
    }
    s << "all " << keys.size() << " key-downs are in " << stem << ".keys; replay in the build folder with\n"
      << "  ./soak-replay " << plan.Seed << " " << tick << (plan.Draws ? " --draws" : "")
      << (plan.Cashless ? " --cashless" : "")
      << (plan.TestMode ? " --testmode" : "") << " --keys " << stem << ".keys\n";
    if (plan.Draws && !plan.Cashless)  // the program alone has no floor system moving money
        s << "or, since this machine draws, with\n  ./korvath --headless --seed " << plan.Seed << " --ticks " << tick
          << " --keys " << stem << ".keys" << (plan.TestMode ? " --ini " + ini : std::string(" --ini missing.ini"))
          << "\n";
    return s.str();
}

// Whether two drawing platforms hold the same frame. Every frame paints the
// whole screen, so a restored machine's first frame is already the same.
bool SameFrame(Platform& a, Platform& b) {
    const uint16_t* pa = static_cast<HeadlessPlatform&>(a).surface().Pixels();
    const uint16_t* pb = static_cast<HeadlessPlatform&>(b).surface().Pixels();
    return std::memcmp(pa, pb, sizeof(uint16_t) * kScreenWidth * kScreenHeight) == 0;
}

// Index of the first byte where two encodings differ.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

std::string CheckMachine(const Machine& m, int64_t aftNetIn) {
    if (m.Credit < 0) return "Credit is " + std::to_string(m.Credit) + ", below zero";
    if (!IsGameStateCode(m.GameState)) return "GameState holds " + std::to_string(m.GameState) + ", not a state code";
    if (const int32_t off = MoneyImbalance(m, aftNetIn); off != 0)
        return "the money does not balance: Credit is " + std::to_string(m.Credit) + " and MoneyImbalance " +
               std::to_string(off) + " (the credit less what the cash meters account for)";
    return {};
}

std::string CheckCodec(const Machine& m, Machine& into) {
    const std::vector<uint8_t> saved = EncodeMachineState(m);
    std::string error;
    if (!DecodeMachineState(saved, into, error))
        return "the state codec refuses a state the game holds (GameState " + std::to_string(m.GameState) +
               "): " + error;
    if (EncodeMachineState(into) != saved) return "the decoded machine encodes differently";
    return {};
}

MachineResult RunMachine(const MachinePlan& plan, const SoakSetup& setup, KeySource& keys) {
    MachineResult r;
    r.Plan = plan;
    const std::unique_ptr<Platform> platform = MakePlatform(plan, setup);
    const std::unique_ptr<Platform> copyPlatform = MakePlatform(plan, setup);
    Machine m;
    StartMachine(m, *platform, plan, setup);
    auto fail = [&](int64_t tick, const std::string& fault) {
        r.Failure = DescribeFailure(plan, setup, tick, fault, r.Keys);
        r.FinalState = EncodeMachineState(m);
        return r;
    };
    if (std::string fault = CheckMachine(m); !fault.empty()) return fail(0, "after start-up " + fault);
    ++r.Entered[m.GameState];

    Audit audit;                    // the meters, moved after every tick as the host does
    MeterSet gameStart;             // the meters before the tick the game in progress began
    uint64_t gameStarted = 0;       // its number
    Machine probe;                  // decodes the codec checks
    std::unique_ptr<Machine> copy;  // the restored machine while it runs in lockstep
    int64_t lockstepEnd = 0;
    const int64_t phase = setup.RoundTripEvery > 0 ? plan.Seed % setup.RoundTripEvery : 0;
    int64_t dueSince = -1;  // tick a save and restore fell due, -1: none due
    std::unique_ptr<CashlessHost> host;
    if (plan.Cashless) host = std::make_unique<CashlessHost>(plan.Seed, m, audit);
    for (int64_t tick = 1; tick <= plan.Ticks; ++tick) {
        const std::optional<KeyEvent> key = keys.Next(tick);
        if (key) {
            r.Keys.push_back(*key);
            FormKeyDown(m, key->Key, key->Shift);
            if (copy) FormKeyDown(*copy, key->Key, key->Shift);
        }
        // The host moves money only while no restored copy runs beside the
        // machine (the copy has no floor link); the money moved is in the
        // machine's encoding when the next copy is made of it.
        if (host && !copy) {
            const uint64_t in = audit.Floor.AftInCount, out = audit.Floor.AftOutCount;
            host->BeforeTick(m, audit, tick);
            r.TransfersIn += static_cast<int64_t>(audit.Floor.AftInCount - in);
            r.TransfersOut += static_cast<int64_t>(audit.Floor.AftOutCount - out);
            r.TransfersRefused = host->Refused();
            if (std::string fault = CheckMachine(m, audit.Floor.AftNetIn()); !fault.empty())
                return fail(tick, "after the host's transfer " + fault);
            if (std::string fault = CheckMeters(m, audit); !fault.empty())
                return fail(tick, "after the host's transfer the audit meters disagree: " + fault);
        }
        const uint8_t before = m.GameState;
        const TickBefore watched = TickBefore::Of(m);
        DXTimer1Timer(m);
        if (setup.Tamper) setup.Tamper(m, tick);
        const MeterSet metersBefore = audit.Lifetime;
        const uint64_t lastGame = audit.GameRecall.LastNumber;
        AuditTick(watched, m, audit, 0);
        if (host) host->AfterTick(m, audit, tick);
        r.TicksRun = tick;
        if (std::string fault = CheckMachine(m, audit.Floor.AftNetIn()); !fault.empty()) return fail(tick, fault);
        if (std::string fault = CheckMeters(m, audit); !fault.empty()) return fail(tick, "the audit meters disagree: " + fault);
        for (int i = 0; i < kMeterCount; ++i)
            if (audit.Lifetime.Values[i] < metersBefore.Values[i])
                return fail(tick, std::string("the meter ") + MeterName(static_cast<Meter>(i)) + " went back");
        if (m.FreeGames == 0 && audit.HeldWin != 0)
            return fail(tick, "free-game wins held (" + std::to_string(audit.HeldWin) + ") with no series running");
        if (audit.GameRecall.LastNumber != lastGame && gameStarted == audit.GameRecall.LastNumber) {
            if (std::string fault = CheckRecalledGame(audit.GameRecall.Games.back(), gameStart, audit.Lifetime);
                !fault.empty())
                return fail(tick, "the recalled game " + std::to_string(gameStarted) + " disagrees with the meters: " + fault);
            ++r.GamesRecalled;
        }
        if (audit.GameRecall.InGame && audit.GameRecall.Current.Number != gameStarted) {
            gameStarted = audit.GameRecall.Current.Number;
            gameStart = metersBefore;
        }
        // Between the full saves and restores, the codec alone sees the first
        // tick of every state and a tick out of every 97.
        const bool entered = m.GameState != before;
        if (entered) ++r.Entered[m.GameState];
        if (entered || tick % 97 == 0) {
            if (std::string fault = CheckCodec(m, probe); !fault.empty()) return fail(tick, fault);
            ++r.CodecChecks;
        }

        if (copy) {
            DXTimer1Timer(*copy);
            ++r.CopyTicks;
            const std::vector<uint8_t> a = EncodeMachineState(m);
            const std::vector<uint8_t> b = EncodeMachineState(*copy);
            if (a != b)
                return fail(tick, "the machine restored at tick " + std::to_string(lockstepEnd - setup.LockstepTicks) +
                                      " went another way: the encodings differ from byte " +
                                      std::to_string(FirstDifference(a, b)) + " (GameState " +
                                      std::to_string(m.GameState) + " against " + std::to_string(copy->GameState) +
                                      ")");
            if (plan.Draws && !SameFrame(*platform, *copyPlatform))
                return fail(tick, "the machine restored at tick " + std::to_string(lockstepEnd - setup.LockstepTicks) +
                                      " draws another frame (GameState " + std::to_string(m.GameState) + ")");
            if (tick >= lockstepEnd) copy.reset();
            continue;
        }
        if (setup.RoundTripEvery > 0 && tick % setup.RoundTripEvery == phase) dueSince = tick;
        if (dueSince >= 0 && (r.Saved[m.GameState] == 0 || tick - dueSince >= setup.RoundTripEvery / 2)) {
            dueSince = -1;
            ++r.RoundTrips;
            ++r.Saved[m.GameState];
            copy = std::make_unique<Machine>();
            StartMachine(*copy, *copyPlatform, plan, setup);
            if (std::string fault = CheckCodec(m, *copy); !fault.empty()) return fail(tick, fault);
            lockstepEnd = tick + setup.LockstepTicks;
        }
    }
    r.FinalState = EncodeMachineState(m);
    return r;
}

std::vector<MachineResult> RunSoak(const std::vector<MachinePlan>& plans, const SoakSetup& setup, int threads) {
    std::vector<MachineResult> results(plans.size());
    // The drawing machines, the slowest, go first, so that no thread is left
    // with one of them at the end.
    std::vector<size_t> order(plans.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_partition(order.begin(), order.end(), [&](size_t i) { return plans[i].Draws; });
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t n = next++; n < order.size(); n = next++) {
            const size_t i = order[n];
            Player player(plans[i].Seed, plans[i].TestMode);
            results[i] = RunMachine(plans[i], setup, player);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    return results;
}

std::vector<MachinePlan> MakePlans(int machines, int64_t totalTicks, int drawEvery, int64_t drawTicks,
                                   int testModeEvery, uint32_t firstSeed, int cashlessEvery) {
    std::vector<MachinePlan> plans(static_cast<size_t>(machines));
    int drawing = 0;
    for (int i = 0; i < machines; ++i) {
        MachinePlan& p = plans[static_cast<size_t>(i)];
        p.Seed = firstSeed + static_cast<uint32_t>(i) * 2654435761u;
        p.Draws = drawEvery > 0 && i % drawEvery == drawEvery - 1;
        p.TestMode = testModeEvery > 0 && i % testModeEvery == 0;
        p.Cashless = cashlessEvery > 0 && i % cashlessEvery == cashlessEvery / 2;
        if (p.Draws) {
            p.Ticks = drawTicks;
            ++drawing;
        }
    }
    const int plain = machines - drawing;
    const int64_t rest = totalTicks - drawing * drawTicks;
    int done = 0;
    for (MachinePlan& p : plans) {
        if (p.Draws) continue;
        ++done;
        p.Ticks = rest / plain + (done == plain ? rest % plain : 0);
    }
    return plans;
}

bool SameKeys(const std::vector<KeyEvent>& a, const std::vector<KeyEvent>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const KeyEvent& x, const KeyEvent& y) {
        return x.Tick == y.Tick && x.Key == y.Key && x.Shift == y.Shift;
    });
}

bool SameResult(const MachineResult& a, const MachineResult& b) {
    return a.Plan == b.Plan && a.TicksRun == b.TicksRun && a.CopyTicks == b.CopyTicks &&
           a.RoundTrips == b.RoundTrips && a.CodecChecks == b.CodecChecks && a.GamesRecalled == b.GamesRecalled &&
           a.TransfersIn == b.TransfersIn && a.TransfersOut == b.TransfersOut &&
           a.TransfersRefused == b.TransfersRefused && a.Entered == b.Entered && a.Saved == b.Saved &&
           SameKeys(a.Keys, b.Keys) && a.FinalState == b.FinalState && a.Failure == b.Failure;
}

std::string KeyScript(const std::vector<KeyEvent>& keys) {
    std::string out;
    for (const KeyEvent& k : keys)
        out += std::to_string(k.Tick) + " " + std::to_string(k.Key) + " " + std::to_string(k.Shift) + "\n";
    return out;
}

std::optional<KeyEvent> ScriptKeys::Next(int64_t tick) {
    std::optional<KeyEvent> key;
    // Several keys before one tick: the last is the one latched.
    for (; at_ < keys_.size() && keys_[at_].Tick <= tick; ++at_) key = keys_[at_];
    return key;
}

}  // namespace korvath::soak
