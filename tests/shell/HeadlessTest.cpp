// The headless runner: its command line, the key script, the trace.
#include <gtest/gtest.h>

#include <filesystem>

#include <sstream>

#include "core/BuildConfig.h"
#include "shell/Headless.h"
#include "state/Config.h"
#include "tests/support/Rig.h"
#include "tests/support/TraceLines.h"

namespace korvath {
namespace {

using test::Lines;
using test::Value;

// The keys of a trace line in order: every "name" followed by a colon.
std::vector<std::string> Keys(const std::string& line) {
    std::vector<std::string> keys;
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
        const size_t close = line.find('"', open + 1);
        if (close == std::string::npos) break;
        if (close + 1 < line.size() && line[close + 1] == ':') keys.push_back(line.substr(open + 1, close - open - 1));
        open = close;
    }
    return keys;
}

struct HeadlessRun {
    std::string dir = test::TempDir();
    HeadlessOptions options;
    std::ostringstream err;
    HeadlessRun() {
        options.AssetData = std::make_shared<const Assets>();
        options.CombTable = test::BlankTable();
        options.IniPath = dir + "/none.ini";
        options.TracePath = dir + "/trace.jsonl";
        options.Seed = 7;
        options.Err = &err;
    }
    int Go(const std::string& keys = {}) {
        if (!keys.empty()) options.KeysPath = test::WriteFile(dir, "keys.txt", keys);
        return RunHeadless(options);
    }
    std::vector<std::string> Trace() const { return Lines(test::ReadFile(options.TracePath)); }
};

TEST(KeyScriptTest, ReadsLinesInTickOrder) {
    std::vector<KeyEvent> events;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("# bill, then start\n\n5 13 0\n2 67 0\r\n  2\t57 2\n", "k", events, error)) << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Tick, 2);
    EXPECT_EQ(events[0].Key, 67);
    EXPECT_EQ(events[1].Key, 57) << "lines of one tick stay in file order";
    EXPECT_EQ(events[1].Shift, 2);
    EXPECT_EQ(events[2].Tick, 5);
}

TEST(KeyScriptTest, MalformedLinesNameFileAndLine) {
    for (const char* bad : {"1 13", "1 13 0 4", "0 13 0", "x 13 0", "1 65536 0", "1 13 256", "1 -3 0", "1 0x0d 0"}) {
        std::vector<KeyEvent> events;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(std::string("# ok\n3 67 0\n") + bad + "\n", "keys.txt", events, error)) << bad;
        EXPECT_NE(error.find("keys.txt:3"), std::string::npos) << error;
    }
}

TEST(HeadlessArgsTest, GoodAndBadCommandLines) {
    HeadlessOptions o;
    bool help = false;
    std::string error;
    ASSERT_TRUE(ParseHeadlessArgs({"--headless", "--ticks", "10", "--seed", "4294967295", "--keys", "k", "--trace",
                                   "t", "--ini", "i", "--shot", "3:a.png", "--shot", "10:b:c.png"},
                                  o, help, error))
        << error;
    EXPECT_FALSE(help);
    EXPECT_EQ(o.Ticks, 10);
    EXPECT_EQ(o.Seed, 4294967295u);
    EXPECT_EQ(o.KeysPath, "k");
    EXPECT_EQ(o.TracePath, "t");
    EXPECT_EQ(o.IniPath, "i");
    ASSERT_EQ(o.Shots.size(), 2u);
    EXPECT_EQ(o.Shots[1], (std::pair<int64_t, std::string>{10, "b:c.png"}));

    HeadlessOptions h;
    EXPECT_TRUE(ParseHeadlessArgs({"--headless", "--help"}, h, help, error));
    EXPECT_TRUE(help);

    const std::vector<std::vector<std::string>> bad{
        {"--headless"},
        {"--headless", "--ticks"},
        {"--headless", "--ticks", "-1"},
        {"--headless", "--ticks", "ten"},
        {"--headless", "--ticks", "5", "--seed", "4294967296"},
        {"--headless", "--ticks", "5", "--seed", "-1"},
        {"--headless", "--ticks", "5", "--shot", "x.png"},
        {"--headless", "--ticks", "5", "--shot", "6:x.png"},
        {"--headless", "--ticks", "5", "--shot", "0:x.png"},
        {"--headless", "--ticks", "5", "--shot", "3:"},
        {"--headless", "--ticks", "5", "--fast"},
    };
    for (const auto& args : bad) {
        HeadlessOptions b;
        error.clear();
        EXPECT_FALSE(ParseHeadlessArgs(args, b, help, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(HeadlessRunTest, TraceKeysInOrderAndOneLinePerTick) {
    HeadlessRun run;
    run.options.Ticks = 4;
    ASSERT_EQ(run.Go(), 0) << run.err.str();
    const std::vector<std::string> lines = run.Trace();
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<std::string> keys = Keys(lines[0]);
    const std::vector<std::string> want{
        "tick", "GameState", "StateTicks", "AnimTicks", "LineTicks", "DelayTicks", "CountTicks", "RandSeed", "Credit",
        "Win", "Paid", "TotalIn", "TotalOut", "Store", "AvailablePrize", "AvailableMult", "Lines", "BetPerLine",
        "SavedLines", "SavedBetPerLine", "PlayedLines", "LastBet", "FreeGames", "FreeGamesWin", "DifferencePrize",
        "FreeGamesCounted", "SpinSeed", "SuperWin", "SuperWinDigits", "HelpPage", "DenominationIndex", "Screen",
        "WinLines", "WinCells", "CurrentLine", "SecondWinShown", "LineCycling", "QuickStop", "BonusScatters",
        "FreeScatters", "ScatterReel", "CountStep", "CardValue", "CardFlip", "ChosenCard", "DealerReplaced",
        "BonusFrame", "BonusPrize", "BonusMult", "BonusChosen", "sounds"};
    EXPECT_EQ(keys, want);
    EXPECT_TRUE(lines[0].starts_with("{\"tick\":0,\"GameState\":5,\"StateTicks\":0,")) << lines[0];
    EXPECT_NE(lines[0].find("\"RandSeed\":7,"), std::string::npos);
    EXPECT_NE(lines[0].find("\"Screen\":[" ), std::string::npos);
    EXPECT_NE(lines[0].find("\"BonusMult\":[-1,-1,-1,-1,-1]"), std::string::npos);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Value(lines[i], "tick"), static_cast<int64_t>(i));
        EXPECT_TRUE(lines[i].ends_with("]}")) << lines[i];
    }
    EXPECT_EQ(Value(lines[1], "TotalOut"), 100000) << "the first tick collects the start win";
    EXPECT_NE(run.err.str().find("none.ini"), std::string::npos) << "a missing --ini file is noted";
}

TEST(HeadlessRunTest, KeysArriveBeforeTheirTickAndEscEndsTheRun) {
    HeadlessRun run;
    run.options.Ticks = 100;
    run.options.Seed = 4294967295u;
    ASSERT_EQ(run.Go("60 67 0\n61 27 0\n61 67 0\n"), 0) << run.err.str();
    const std::vector<std::string> lines = run.Trace();
    ASSERT_EQ(lines.size(), 61u) << "ticks 0..60; Esc before tick 61 closes the form";
    EXPECT_NE(lines[0].find("\"RandSeed\":4294967295,"), std::string::npos) << "printed unsigned";
    EXPECT_EQ(Value(lines[60], "Credit") - Value(lines[59], "Credit"), 100);
    EXPECT_NE(lines[60].find("\"sounds\":[[\"play\",17]"), std::string::npos) << lines[60];
}

TEST(HeadlessRunTest, SameSeedSameTrace) {
    HeadlessRun a, b;
    a.options.Ticks = b.options.Ticks = 50;
    ASSERT_EQ(a.Go("3 67 0\n"), 0);
    ASSERT_EQ(b.Go("3 67 0\n"), 0);
    EXPECT_EQ(a.Trace(), b.Trace());
}

TEST(HeadlessRunTest, ErrorsStopTheRunBeforeTheFirstTick) {
    {
        HeadlessRun run;
        run.options.Ticks = 5;
        EXPECT_EQ(run.Go("1 67 0\n2 C 0\n"), 1);
        EXPECT_NE(run.err.str().find("keys.txt:2"), std::string::npos) << run.err.str();
        EXPECT_TRUE(run.Trace().empty());
    }
    {
        HeadlessRun run;
        run.options.Ticks = 5;
        run.options.KeysPath = run.dir + "/missing-keys.txt";
        EXPECT_EQ(run.Go(), 1);
        EXPECT_NE(run.err.str().find("missing-keys.txt"), std::string::npos) << run.err.str();
    }
    {
        // A folder is no key script (it used to read as an empty one).
        HeadlessRun run;
        run.options.Ticks = 5;
        run.options.KeysPath = run.dir;
        EXPECT_EQ(run.Go(), 1);
        EXPECT_NE(run.err.str().find("korvath: the key script " + run.dir + " is a folder"), std::string::npos)
            << run.err.str();
        EXPECT_TRUE(run.Trace().empty());
    }
    {
        // A damaged comb.tab is a start-up error.
        HeadlessRun run;
        run.options.Ticks = 5;
        run.options.CombTable = nullptr;
        run.options.CombPath = test::WriteFile(run.dir, "comb.tab", "short");
        EXPECT_EQ(run.Go(), 1);
        EXPECT_NE(run.err.str().find("start-up failed"), std::string::npos) << run.err.str();
        EXPECT_TRUE(run.Trace().empty());
    }
    {
        HeadlessRun run;
        run.options.Ticks = 1;
        run.options.TracePath = run.dir + "/no/such/dir/trace.jsonl";
        EXPECT_EQ(run.Go(), 1);
        EXPECT_NE(run.err.str().find("trace"), std::string::npos) << run.err.str();
    }
}

// A game.ini that is a folder or not text: one line on stderr, the defaults
// used, the run goes on.
TEST(HeadlessRunTest, UnreadableIniIsReportedOnceAndTheDefaultsUsed) {
    struct Case {
        const char* what;
        std::string text;  // empty: a folder
    };
    const std::string testMode = "[MAIN]\ntestmode=" + std::to_string(TestModeCode) + "\n";
    for (const Case& c : {Case{"it is a folder, not a file", ""},
                          Case{"it is not a text file", testMode + std::string("\0\x01\x02binary", 9)}}) {
        HeadlessRun run;
        run.options.Ticks = 1;
        if (c.text.empty()) {
            run.options.IniPath = run.dir + "/game.ini";
            std::filesystem::create_directory(run.options.IniPath);
        } else {
            run.options.IniPath = test::WriteFile(run.dir, "game.ini", c.text);
        }
        EXPECT_EQ(run.Go(), 0) << c.what;
        const std::string err = run.err.str();
        const std::string line = "korvath: note: cannot read " + run.options.IniPath + " (" + c.what +
                                 "); the default settings are used\n";
        EXPECT_EQ(err, line) << c.what;
        // The test mode would add the accounting overlay; the defaults have none.
        IniFile ini(run.options.IniPath);
        EXPECT_EQ(ini.ReadInteger("MAIN", "testmode", 0), 0) << c.what;
    }
}

TEST(HeadlessRunTest, ShotWritesThePictureOfItsTick) {
    HeadlessRun run;
    run.options.Ticks = 3;
    run.options.Shots = {{2, run.dir + "/two.png"}, {3, run.dir + "/missing/three.png"}};
    EXPECT_EQ(run.Go(), 1) << "a picture that cannot be written fails the run";
    const std::string png = test::ReadFile(run.dir + "/two.png");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(run.err.str().find("three.png"), std::string::npos);
    EXPECT_EQ(run.Trace().size(), 4u) << "the run goes on after a failed picture";
}

}  // namespace
}  // namespace korvath
