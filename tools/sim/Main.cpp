// korvath-sim: the par sheet of the machine, measured on the real game code.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "core/Output.h"
#include "core/RegularFile.h"
#include "core/Sha256.h"
#include "math/ReelsMath.h"
#include "platform/HeadlessPlatform.h"
#include "shell/Version.h"
#include "tools/sim/Report.h"
#include "tools/sim/RngTest.h"
#include "tools/sim/Shard.h"
#include "tools/sim/Simulation.h"

using namespace korvath;
using namespace korvath::sim;

namespace {

const char kUsage[] =
    "usage: korvath-sim [options]\n"
    "       korvath-sim merge [--json] [--html FILE] SHARD.json...\n"
    "\n"
    "Plays games on the real machine logic, one machine per core, and prints\n"
    "the par sheet: return to player, hit frequency, volatility, features.\n"
    "\n"
    "  --games N        paid games to play in all (default 1000000)\n"
    "  --lines L        lines the player plays: 1, 3, 5, 7 or 9 (default 9)\n"
    "  --bet B          bet per line, 1 to 20 (default 1)\n"
    "  --double RULE    what the player does with a win:\n"
    "                     never        collect it (default)\n"
    "                     once         risk it on one card, then collect\n"
    "                     until:LIMIT  keep risking until it reaches LIMIT credits\n"
    "  --seed S         seed of the first machine; machine i uses S + i (default 1)\n"
    "  --machines M     machines the games are shared out to (default: one per\n"
    "                   50000 games, 1 to 256); the figures depend on the seed,\n"
    "                   the games and the machines, not on the threads\n"
    "  --threads T      worker threads (default: every core)\n"
    "  --comb PATH      combination table (default comb.tab; built when missing)\n"
    "  --shard K/N      play only part K of N of the run (consecutive machines)\n"
    "                   and print its figures as a shard file (JSON) for\n"
    "                   'korvath-sim merge', which gives the whole run's report\n"
    "  --rng-test       test the machine's random generator as the game draws from\n"
    "                   it instead of playing (chi-square, runs, serial correlation,\n"
    "                   gaps; p-values and pass or fail at 99 %)\n"
    "  --rng-draws N    draws for each use of the generator (default 100000000)\n"
    "  --json           print the figures as JSON instead of a table\n"
    "  --html FILE      also write the par sheet as a web page with charts to FILE\n"
    "  --quiet          no progress bar on stderr\n"
    "  --exact          play every tick as the cabinet does (the reference: the\n"
    "                   same figures, many times slower than the default, which\n"
    "                   jumps over the ticks on which nothing happens)\n"
    "  --help           this text\n"
    "\n"
    "The player inserts a bill whenever the credit cannot pay the bet, stops\n"
    "the reels at once, opens the barrels and the objects of the bonus game\n"
    "left to right and presses Start to reveal a super win.\n"
    "\n"
    "merge reads the shard files of one run (every K of the same N, each once,\n"
    "same options, program and comb.tab) and prints the report of the whole\n"
    "run, the same as the run played without --shard.\n";

// The build, as its shard files name it.
std::string ProgramName() { return std::string("korvath-sim ") + ProgramVersion() + " (commit " + BuildCommit() + ")"; }

bool ParseNumber(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "korvath-sim: %s\nTry 'korvath-sim --help'.\n", message.c_str());
    std::exit(2);
}

void ProgressBar(uint64_t done, uint64_t total) {
    const double f = total ? double(done) / double(total) : 1.0;
    const int width = 40;
    const int filled = static_cast<int>(f * width + 0.5);
    std::fprintf(stderr, "\r[%.*s%*s] %5.1f %%  %llu / %llu games", filled,
                 "########################################", width - filled, "", 100 * f,
                 (unsigned long long)done, (unsigned long long)total);
    if (done >= total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string ReadFile(const char* path) {
    std::string text;
    FileFault fault;
    if (!ReadRegularFile(path, kShardSizeCap, text, fault)) {
        std::fprintf(stderr, "korvath-sim: cannot read the shard file %s: %s; give the files that korvath-sim "
                     "--shard wrote\n", path, fault.Text.c_str());
        std::exit(1);
    }
    return text;
}

// Writes the report to the standard output and closes it, or says why it
// could not.
bool WriteReport(const std::string& text) {
    std::string error;
    if (WriteAll(stdout, text, error) && CloseOutput(stdout, error)) return true;
    std::fprintf(stderr, "korvath-sim: the report could not be written to the standard output: %s; make room on "
                 "the disk, or send the report where it can be written\n", error.c_str());
    return false;
}

// Writes the page, or says why it could not.
bool WriteHtml(const std::string& path, const ParSheet& sheet, const SimOptions& options) {
    if (path.empty()) return true;
    const std::string page = FormatHtml(sheet, options);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(page.data(), 1, page.size(), f) == page.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok)
        std::fprintf(stderr, "korvath-sim: cannot write the page %s: %s; check the folder and the disk\n",
                     path.c_str(), std::strerror(errno));
    return ok;
}

int Merge(int argc, char** argv) {
    bool json = false;
    std::string html;
    std::vector<ShardFile> shards;
    try {
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--json")
                json = true;
            else if (arg == "--html" && i + 1 < argc)
                html = argv[++i];
            else if (arg.rfind("--", 0) == 0)
                Fail("merge takes --json, --html FILE and shard files, not " + arg);
            else
                shards.push_back(ParseShard(ReadFile(argv[i]), argv[i]));
        }
        ShardFile run = MergeShards(shards);
        run.Sheet.TimedAsOneRun = false;
        const std::string out = json ? FormatJson(run.Sheet, run.Options) : FormatTable(run.Sheet, run.Options);
        const bool wrote = WriteReport(out);
        if (!WriteHtml(html, run.Sheet, run.Options) || !wrote) return 1;
    } catch (const ShardError& e) {
        std::fprintf(stderr, "korvath-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "merge") return Merge(argc, argv);
    SimOptions options;
    std::string combPath = "comb.tab";
    bool json = false, quiet = false, rngTest = false;
    uint64_t rngDraws = 100000000;
    std::string html;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) Fail("option " + arg + " needs a value");
            return argv[++i];
        };
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--games") {
            if (!ParseNumber(value(), 1, 1000000000000LL, n)) Fail("--games takes a number of games from 1 to 1000000000000 (10^12)");
            options.Games = static_cast<uint64_t>(n);
        } else if (arg == "--lines") {
            if (!ParseNumber(value(), 1, 9, n) || n % 2 == 0) Fail("--lines takes 1, 3, 5, 7 or 9");
            options.Player.Lines = static_cast<int32_t>(n);
        } else if (arg == "--bet") {
            if (!ParseNumber(value(), 1, 20, n)) Fail("--bet takes a bet per line from 1 to 20");
            options.Player.BetPerLine = static_cast<int32_t>(n);
        } else if (arg == "--double") {
            if (!ParseDoubleRule(value(), options.Player))
                Fail("--double takes never, once or until:LIMIT (LIMIT in credits)");
        } else if (arg == "--seed") {
            if (!ParseNumber(value(), 0, 4294967295LL, n)) Fail("--seed takes a number from 0 to 4294967295");
            options.Seed = static_cast<uint32_t>(n);
        } else if (arg == "--machines") {
            if (!ParseNumber(value(), 1, 100000, n)) Fail("--machines takes a number from 1 to 100000");
            options.Lanes = static_cast<int>(n);
        } else if (arg == "--threads") {
            if (!ParseNumber(value(), 1, 1024, n)) Fail("--threads takes a number from 1 to 1024");
            options.Threads = static_cast<int>(n);
        } else if (arg == "--comb") {
            combPath = value();
        } else if (arg == "--shard") {
            const std::string v = value();
            const size_t slash = v.find('/');
            long long k = 0, n2 = 0;
            if (slash == std::string::npos || !ParseNumber(v.substr(0, slash).c_str(), 1, 100000, k) ||
                !ParseNumber(v.substr(slash + 1).c_str(), 1, 100000, n2) || k > n2)
                Fail("--shard takes K/N, part K of N parts, 1 <= K <= N (for example 3/8)");
            options.Shard = static_cast<int>(k - 1);
            options.Shards = static_cast<int>(n2);
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--rng-test") {
            rngTest = true;
        } else if (arg == "--rng-draws") {
            if (!ParseNumber(value(), 1000, 1000000000000LL, n)) Fail("--rng-draws takes a number from 1000 to 1000000000000 (10^12)");
            rngDraws = static_cast<uint64_t>(n);
        } else if (arg == "--html") {
            html = value();
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--exact") {
            options.Exact = true;
        } else {
            Fail("unknown option " + arg);
        }
    }

    if (rngTest) {
        const auto results = TestMachineGenerator(rngDraws, options.Seed, options.Threads);
        return WriteReport(FormatRngReport(results, rngDraws, options.Seed)) ? 0 : 1;
    }
    if (options.Shards > 1 && !html.empty())
        Fail("--html makes the page of a whole run: give it to 'korvath-sim merge' with the shard files");
    if (options.Shards > LaneCount(options))
        Fail("--shard " + std::to_string(options.Shard + 1) + "/" + std::to_string(options.Shards) + " splits " +
             std::to_string(LaneCount(options)) + " machines into more parts than machines; give fewer parts or more --machines");

    // The combination table: loaded once and shared by every machine.
    Machine loader;
    NullPlatform none;
    loader.Form1 = &none;
    try {
        InitReelsMath(loader, combPath, [&](double f) {
            if (!quiet) std::fprintf(stderr, "\rBuilding the combination table %3.0f %%", 100 * f);
            return true;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "\nkorvath-sim: %s\n", e.what());
        return 1;
    }
    if (!quiet) options.Progress = ProgressBar;

    const ParSheet sheet = Simulate(options, loader.CombTable);
    std::string out;
    if (options.Shards > 1) {
        const ShardOrigin origin{ProgramName(), ToHex(Sha256::Of(loader.CombTable.get(), sizeof(CombTableData)))};
        out = FormatShard(sheet, options, origin);
    } else {
        out = json ? FormatJson(sheet, options) : FormatTable(sheet, options);
    }
    const bool wrote = WriteReport(out);
    if (options.Shards == 1 && !WriteHtml(html, sheet, options)) return 1;
    return wrote ? 0 : 1;
}
