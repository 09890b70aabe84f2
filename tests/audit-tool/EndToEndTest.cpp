// The real program, headless, keeps its state in a file; korvath-audit --json
// then reads that file, and what it prints agrees with the run's own trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/Ids.h"
#include "tests/audit-tool/Json.h"

namespace korvath {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program in the build folder (where comb.tab is); its exit status,
// stdout into `out`.
int RunProgram(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(KORVATH_BUILD_DIR) != 0) _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AuditEndToEnd, TheToolPrintsWhatTheRunDid) {
    const fs::path dir = fs::temp_directory_path() / ("korvath-audit-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Bills, then a spin with each Enter, another bill after the spins.
    std::ofstream(dir / "keys.txt") << "120 " << int{vkC} << " 0\n121 " << int{vkC} << " 0\n130 " << int{vk9}
                                    << " 0\n200 " << int{vkEnter} << " 0\n400 " << int{vkEnter} << " 0\n600 "
                                    << int{vkEnter} << " 0\n700 " << int{vkC} << " 0\n";
    const fs::path state = dir / "korvath.state", trace = dir / "trace.jsonl";
    ASSERT_EQ(RunProgram({KORVATH_PROGRAM, "--headless", "--ticks", "900", "--seed", "2024", "--keys",
                   (dir / "keys.txt").string(), "--trace", trace.string(), "--state", state.string()},
                  dir / "out", dir / "err"),
              0)
        << Slurp(dir / "err");
    ASSERT_EQ(RunProgram({KORVATH_AUDIT, "--json", state.string()}, dir / "audit.json", dir / "err"), 0) << Slurp(dir / "err");
    const json::Value audit = json::Parse(Slurp(dir / "audit.json"));

    // The run's own trace, one line a tick from tick 0.
    std::vector<json::Value> ticks;
    std::istringstream lines(Slurp(trace));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) ticks.push_back(json::Parse(line));
    ASSERT_EQ(ticks.size(), 901u);
    for (size_t t = 0; t < ticks.size(); ++t) ASSERT_EQ(ticks[t]["tick"].I64(), static_cast<int64_t>(t));

    // The machine as the last tick left it.
    const json::Value& end = ticks.back();
    const json::Value& machine = audit["machine"];
    EXPECT_EQ(machine["state_file"].Str(), state.string());
    EXPECT_EQ(machine["credit"].I64(), end["Credit"].I64());
    EXPECT_EQ(machine["total_in"].I64(), end["TotalIn"].I64());
    EXPECT_EQ(machine["total_out"].I64(), end["TotalOut"].I64());
    EXPECT_EQ(machine["game_state"].I64(), end["GameState"].I64());
    EXPECT_EQ(machine["denomination"].I64(), 10);

    // The meters, derived from the trace: a game is a rise of TotalIn by its
    // stake, a collected win a rise of TotalOut, a bill the credit's rise at
    // the tick its key reached.
    uint64_t games = 0, coinIn = 0, coinOut = 0;
    for (size_t t = 1; t < ticks.size(); ++t) {
        const int64_t in = ticks[t]["TotalIn"].I64() - ticks[t - 1]["TotalIn"].I64();
        const int64_t out = ticks[t]["TotalOut"].I64() - ticks[t - 1]["TotalOut"].I64();
        ASSERT_GE(in, 0);
        ASSERT_GE(out, 0);
        games += in > 0;
        coinIn += static_cast<uint64_t>(in);
        coinOut += static_cast<uint64_t>(out);
    }
    std::vector<int64_t> bills;
    for (int64_t t : {120, 121, 700}) bills.push_back(ticks[t]["Credit"].I64() - ticks[t - 1]["Credit"].I64());
    ASSERT_EQ(games, 3u) << "the script's three spins";
    const json::Value& lifetime = audit["meters"]["lifetime"];
    EXPECT_EQ(lifetime["games_played"].U64(), games);
    EXPECT_EQ(lifetime["coin_in"].U64(), coinIn);
    EXPECT_EQ(lifetime["coin_out"].U64(), coinOut);
    EXPECT_EQ(lifetime["bills_in_count"].U64(), 3u);
    EXPECT_EQ(lifetime["bills_in_money"].U64(), static_cast<uint64_t>(bills[0] + bills[1] + bills[2]));
    EXPECT_EQ(lifetime["test_bills_count"].U64(), 0u);
    EXPECT_EQ(lifetime["power_ups"].U64(), 1u);
    // The money identity from the JSON alone, with the counters the meters began at.
    const json::Value& began = machine["meters_began"];
    EXPECT_EQ(lifetime["coin_in"].U64(), static_cast<uint64_t>(machine["total_in"].I64() - began["total_in"].I64()));
    const uint64_t held = machine["free_games_held"].U64();
    EXPECT_EQ(lifetime["coin_out"].U64() + held,
              static_cast<uint64_t>(machine["total_out"].I64() - began["total_out"].I64()));
    EXPECT_EQ(machine["credit"].I64() - began["credit"].I64(),
              static_cast<int64_t>(lifetime["bills_in_money"].U64() - lifetime["coin_in"].U64() +
                                   lifetime["coin_out"].U64() + held - lifetime["attendant_payouts_money"].U64() -
                                   lifetime["money_discarded"].U64()));
    // A first run: the period is the whole life.
    for (const auto& [name, value] : lifetime.O) EXPECT_EQ(audit["meters"]["period"][name].U64(), value.U64()) << name;

    // The events: numbered from 1 without a gap, a power-up first, no bill
    // among them; the bills in the bill log, numbered from 1, each with its
    // money and the game it came after.
    const json::Value& events = audit["events"];
    ASSERT_FALSE(events.A.empty());
    EXPECT_EQ(events[0]["code"].Str(), "power_up");
    for (size_t i = 0; i < events.A.size(); ++i) {
        EXPECT_EQ(events[i]["seq"].U64(), i + 1);
        EXPECT_NE(events[i]["code"].Str(), "bill");
    }
    EXPECT_EQ(machine["last_event_seq"].U64(), events.A.size());
    const json::Value& billLog = audit["bills"];
    std::vector<int64_t> logged;
    std::vector<uint64_t> gamesBefore;
    for (size_t i = 0; i < billLog.A.size(); ++i) {
        EXPECT_EQ(billLog[i]["seq"].U64(), i + 1);
        EXPECT_EQ(billLog[i]["code"].Str(), "bill");
        logged.push_back(billLog[i]["amount"].I64());
        gamesBefore.push_back(billLog[i]["game"].U64());
    }
    EXPECT_EQ(logged, bills);
    EXPECT_EQ(gamesBefore, (std::vector<uint64_t>{0, 0, 3})) << "two bills before the spins, one after";
    EXPECT_EQ(machine["last_bill_seq"].U64(), billLog.A.size());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace korvath
