// The soak: ten million ticks of random play, checked after every tick, with
// saves and restores along the way; and the soak's own guarantees (results
// independent of the thread count, a key history that replays the run, a
// failure report that says how to reproduce it).
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "core/BuildConfig.h"
#include "platform/HeadlessPlatform.h"
#include "state/StateFile.h"
#include "tests/soak/Soak.h"
#include "tests/support/SharedCombTable.h"

namespace korvath::soak {
namespace {

constexpr int64_t kSoakTicks = 10'000'000;

const uint8_t kStateCodes[] = {
    gsIdle, gsSpin, gsWinShow, gsWinWait, gsCollect, gsBonusScatter, gsFreeScatter, gsFreeGamesEnd,
    gsCardDeal, gsCardChoice, gsCardReveal, gsCardWin, gsCardLose, gsCardDraw, gsCardReplace,
    gsBonusIntro, gsBonusPick, gsBonusOpen, gsBonusMultPick, gsBonusMultOpen, gsBonusMultWin, gsBonusMultLose,
    gsSuperWin, gsSuperWinDigit, gsAttract, gsHelp, gsPayout, gsService,
};

// The set-up of every test here: the shared table, the generated assets, a
// game.ini that is missing and one with the test-mode code, in a folder of
// their own that the tests of the soak itself also write to. A failure of the
// soak proper leaves its key script in soak-failures/ of the build folder.
class SoakFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char dir[] = "/tmp/korvath-soak-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        Scratch() = dir;
        Shared().FailureDir = Scratch();
        Shared().PlainIni = Scratch() + "/missing.ini";
        Shared().TestModeIni = Scratch() + "/testmode.ini";
        std::ofstream(Shared().TestModeIni) << "[MAIN]\ntestmode=" << TestModeCode << "\n";
        Shared().CombTable = test::SharedCombTable();
        Shared().AssetData = LoadAssets(KORVATH_BUILD_ASSETS);
    }
    static void TearDownTestSuite() {
        if (!Scratch().empty()) std::filesystem::remove_all(Scratch());
    }
    static std::string& Scratch() {
        static std::string dir;
        return dir;
    }
    static SoakSetup& Shared() {
        static SoakSetup setup;
        return setup;
    }
    static int Threads() {
        if (const char* s = std::getenv("KORVATH_SOAK_THREADS")) return std::max(1, std::atoi(s));
        // The processors this process may run on (taskset narrows them).
        cpu_set_t cpus;
        if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
        return std::max(1u, std::thread::hardware_concurrency());
    }
};

TEST_F(SoakFixture, TenMillionTicksOfRandomPlayKeepEveryRule) {
    // 48 machines; every 6th draws, with 25 000 ticks each (2 % of the ticks:
    // a drawn tick costs a hundred times a tick that draws nothing); every
    // 5th runs in test mode, two of the drawing ones with them; every 4th is
    // cashless, a floor system moving money onto it and off it, its money
    // identity with the transfers checked on every tick as the others'.
    const std::vector<MachinePlan> plans = MakePlans(48, kSoakTicks, 6, 25'000, 5, 20261218u, 4);
    SoakSetup setup = Shared();
    setup.FailureDir = "soak-failures";
    const std::vector<MachineResult> results = RunSoak(plans, setup, Threads());

    int64_t ticks = 0, drawn = 0, copyTicks = 0;
    int roundTrips = 0;
    int64_t codecChecks = 0, gamesRecalled = 0, transfersIn = 0, transfersOut = 0, refused = 0;
    std::array<uint64_t, 256> entered{}, saved{};
    for (const MachineResult& r : results) {
        EXPECT_EQ(r.Failure, "");
        ticks += r.TicksRun;
        if (r.Plan.Draws) drawn += r.TicksRun;
        copyTicks += r.CopyTicks;
        roundTrips += r.RoundTrips;
        codecChecks += r.CodecChecks;
        gamesRecalled += r.GamesRecalled;
        transfersIn += r.TransfersIn;
        transfersOut += r.TransfersOut;
        refused += r.TransfersRefused;
        for (int s = 0; s < 256; ++s) entered[s] += r.Entered[s], saved[s] += r.Saved[s];
    }
    EXPECT_EQ(ticks, kSoakTicks);
    EXPECT_GT(gamesRecalled, 10000) << "complete games checked against the meters";
    EXPECT_GT(transfersIn, 1000) << "cashless transfers onto the machines";
    EXPECT_GT(transfersOut, 1000) << "cashless transfers to the host";
    EXPECT_GT(refused, 200) << "refused requests";
    std::ostringstream table;
    table << ticks << " ticks (" << drawn << " drawn), " << roundTrips << " saves and restores, " << copyTicks
          << " ticks of restored copies in lockstep, " << codecChecks << " more encodings decoded again, " << gamesRecalled
          << " recalled games checked against the meters, " << transfersIn << " cashless transfers in, "
          << transfersOut << " out, " << refused << " refused;\n"
          << "state: times entered, saves and restores begun in it\n";
    for (uint8_t code : kStateCodes) {
        table << "  " << int(code) << ": " << entered[code] << ", " << saved[code] << "\n";
        EXPECT_GT(entered[code], 0u) << "state " << int(code) << " was never reached";
    }
    std::cout << table.str();
}

TEST_F(SoakFixture, ResultsDoNotDependOnTheNumberOfThreads) {
    const std::vector<MachinePlan> plans = MakePlans(7, 140'000, 7, 1'500, 3, 99u, 2);  // three cashless
    SoakSetup setup = Shared();
    setup.RoundTripEvery = 2'000;
    const std::vector<MachineResult> one = RunSoak(plans, setup, 1);
    const std::vector<MachineResult> three = RunSoak(plans, setup, 3);
    ASSERT_EQ(one.size(), three.size());
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].Failure, "");
        EXPECT_TRUE(SameResult(one[i], three[i])) << "machine " << i << " (seed " << plans[i].Seed << ")";
        // The cashless machines moved money both ways; the others none.
        EXPECT_EQ(one[i].TransfersIn > 0 && one[i].TransfersOut > 0, plans[i].Cashless)
            << "machine " << i << ": " << one[i].TransfersIn << " in, " << one[i].TransfersOut << " out";
    }
}

// The recorded key history alone makes the same run again, on both kinds of
// platform; a drawing machine's run is also made again by the headless
// program from the key script.
TEST_F(SoakFixture, KeyHistoryReplaysTheRun) {
    for (const bool draws : {false, true}) {
        const MachinePlan plan{4242u + draws, draws ? 1'200 : 40'000, draws, true};
        Player player(plan.Seed, plan.TestMode);
        const MachineResult first = RunMachine(plan, Shared(), player);
        ASSERT_EQ(first.Failure, "");
        ScriptKeys script(first.Keys);
        const MachineResult again = RunMachine(plan, Shared(), script);
        EXPECT_TRUE(SameResult(again, first)) << "draws " << draws;
        if (!draws) continue;

        const std::string dir = Shared().FailureDir;
        const std::string keysPath = dir + "/replay.keys", statePath = dir + "/replay.state";
        std::ofstream(keysPath) << KeyScript(first.Keys);
        std::remove(statePath.c_str());
        HeadlessOptions options;
        options.Ticks = plan.Ticks;
        options.Seed = plan.Seed;
        options.KeysPath = keysPath;
        options.IniPath = Shared().TestModeIni;
        options.StatePath = statePath;
        options.CombTable = Shared().CombTable;
        options.AssetData = Shared().AssetData;
        std::ostringstream err;
        options.Err = &err;
        ASSERT_EQ(RunHeadless(options), 0) << err.str();
        std::ifstream in(statePath, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const StateFileContents saved = ParseStateFile(bytes);
        ASSERT_GE(saved.Newest, 0) << saved.Fault;
        const std::vector<uint8_t>& payload = saved.Slots[saved.Newest].Payload;
        ASSERT_GE(payload.size(), MachineStateSize());
        EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(MachineStateSize())),
                  first.FinalState);
    }
}

// A machine spoilt on purpose: the report names the seed, the tick and the
// fault, and the key script it wrote holds the whole history up to the tick.
TEST_F(SoakFixture, FailureReportSaysHowToReproduceIt) {
    struct Case {
        const char* what;
        int64_t from, to;  // ticks after which the machine is spoilt
        void (*spoil)(Machine&);
        const char* expected;
        bool draws = false;
    };
    const Case cases[] = {
        {"negative credit", 3000, 3000, [](Machine& m) { m.Credit = -10; }, "Credit is -10"},
        {"money out of balance", 2500, 2500, [](Machine& m) { ++m.MoneyInserted; }, "MoneyImbalance"},
        {"bad state code", 1200, 1200, [](Machine& m) { m.GameState = 9; }, "GameState holds 9"},
        {"state the codec refuses", 1940, 1940, [](Machine& m) { m.HelpPage = 9; }, "HelpPage holds 9"},
        // Saves fall due at ticks 777, 1777, ...; the copy restored from the
        // second one must notice the first spoilt tick of its lockstep.
        {"restored copy parts ways", 1600, 4000, [](Machine& m) { m.RandSeed ^= 1; }, "went another way"},
        {"restored copy draws another frame", 700, 2000,
         [](Machine& m) { static_cast<HeadlessPlatform*>(m.Form1)->surface().FillRect(0, 0, 8, 8, 0x1234); },
         "draws another frame", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MachinePlan plan{777u, 20'000, c.draws, false};
        SoakSetup setup = Shared();
        setup.RoundTripEvery = 1000;
        setup.Tamper = [&](Machine& m, int64_t tick) {
            if (tick >= c.from && tick <= c.to) c.spoil(m);
        };
        Player player(plan.Seed, plan.TestMode);
        const MachineResult r = RunMachine(plan, setup, player);
        EXPECT_GE(r.TicksRun, c.from);
        EXPECT_LE(r.TicksRun, c.to);
        EXPECT_NE(r.Failure.find("machine seed 777 "), std::string::npos) << r.Failure;
        EXPECT_NE(r.Failure.find("tick " + std::to_string(r.TicksRun) + ": "), std::string::npos) << r.Failure;
        EXPECT_NE(r.Failure.find(c.expected), std::string::npos) << r.Failure;

        std::ifstream in(setup.FailureDir + "/soak-seed777.keys");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<KeyEvent> events;
        std::string error;
        ASSERT_TRUE(ParseKeyScript(text.str(), "keys", events, error)) << error;
        ASSERT_FALSE(events.empty());
        EXPECT_LE(events.back().Tick, r.TicksRun);
        EXPECT_TRUE(SameKeys(events, r.Keys));
    }
}

}  // namespace
}  // namespace korvath::soak
