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

    // The trace's last tick is the state saved last.
    std::istringstream lines(Slurp(trace));
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    const json::Value end = json::Parse(last);
    ASSERT_EQ(end["tick"].I64(), 900);
    const json::Value& machine = audit["machine"];
    EXPECT_EQ(machine["state_file"].Str(), state.string());
    EXPECT_EQ(machine["credit"].I64(), end["Credit"].I64());
    EXPECT_EQ(machine["total_in"].I64(), end["TotalIn"].I64());
    EXPECT_EQ(machine["total_out"].I64(), end["TotalOut"].I64());
    EXPECT_EQ(machine["game_state"].I64(), end["GameState"].I64());
    EXPECT_EQ(machine["denomination"].I64(), 10);
    EXPECT_EQ(audit["meters"]["lifetime"].O.size(), audit["meters"]["period"].O.size());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace korvath
