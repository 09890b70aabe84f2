// The floor link on a whole cabinet: a session with its state file and its
// floor link on a pseudo-terminal, playing games (a bill when the credit runs
// low, Start every 25 ticks, every win collected), as the window plays them.
//
// - BM_FloorTick: the machine's tick (the host's commands, the logic, the
//   audit, the exceptions, the save, the frame, the view published), with no
//   host on the line (the link chirps), and with a host that floods the
//   link: it polls as fast as the line lets it, the next poll as soon as the
//   answer is in (a pseudo-terminal has no baud rate: far faster than 19200
//   baud allows), general polls and long polls in turn.
// - BM_PollInPlay: the time from a poll's last byte to its answer's first
//   byte while the game plays, ticked at the frame timer's pace (27 ms, as
//   the cabinet) and flat out (a tick after the other, so the link's answers
//   meet a view published all the time).
//
// At the end the figures are printed side by side, with the flooded tick's
// ratio to the quiet one, in wall time and in the machine thread's own CPU
// time (on a loaded machine the wall time holds the waits for a core). Needs the generated assets and the build's
// comb.tab (bench/BenchCabinet.h); the state file goes in the temporary
// folder and is removed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchCabinet.h"
#include "floor/FloorLink.h"
#include "platform/HeadlessPlatform.h"
#include "shell/FramePacer.h"
#include "shell/Session.h"

namespace korvath {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kAddress = 1;

// The host's end of a pseudo-terminal; the cabinet opens the other.
class HostEnd {
public:
    HostEnd() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_ = ::ptsname(master_);
        // Held open to the end, so that the host never sees a hang-up.
        held_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(held_, &t);
        cfmakeraw(&t);
        tcsetattr(held_, TCSANOW, &t);
    }
    ~HostEnd() {
        if (held_ >= 0) ::close(held_);
        if (master_ >= 0) ::close(master_);
    }
    bool Ok() const { return held_ >= 0; }
    const std::string& SlavePath() const { return slave_; }

    void Send(const Bytes& b) { (void)!::write(master_, b.data(), b.size()); }
    // Waits for the first byte of an answer; false after the timeout.
    bool WaitFirst(int timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) > 0;
    }
    // Reads up to count bytes, each within timeoutMs of the last.
    size_t Read(size_t count, int timeoutMs) {
        size_t got = 0;
        uint8_t buffer[256];
        while (got < count && WaitFirst(timeoutMs)) {
            const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got));
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        return got;
    }
    void Drain() {
        while (Read(256, 20) > 0) {
        }
    }

private:
    int master_ = -1;
    int held_ = -1;
    std::string slave_;
};

// A session on the floor, playing.
class FloorCabinet {
public:
    explicit FloorCabinet(const std::string& port)
        : dir_(std::filesystem::temp_directory_path() / ("korvath-bench-floor-" + std::to_string(::getpid()))),
          platform_(std::make_unique<HeadlessPlatform>(bench::BenchAssets())),
          session_(*platform_, err_) {
        std::filesystem::create_directories(dir_);
        session_.machine().CombTable = bench::BenchCombTable();
        StartupOptions options;
        options.IniPath = "/nonexistent/korvath-bench/game.ini";
        options.Seed = 1;
        session_.Start(options);
        std::string error;
        if (!session_.KeepState((dir_ / "korvath.state").string(), error)) {
            error_ = error;
            return;
        }
        FloorLinkSetup setup;
        setup.Config.port = port;
        setup.Config.address = kAddress;
        setup.Config.serial = "KV-BENCH";
        setup.Config.framing = sas::FramingChoice::Bytes;
        session_.AttachFloorLink(std::make_unique<FloorLink>(std::move(setup)));
        if (!session_.Begin(error)) error_ = error;
    }
    ~FloorCabinet() {
        session_.PowerDown();
        std::string ignored;
        session_.Close(ignored);
        std::error_code e;
        std::filesystem::remove_all(dir_, e);
    }
    const std::string& Error() const { return error_; }
    bool LinkUp() const { return session_.floorLink() && session_.floorLink()->Status().up; }

    // One tick of play: a bill when the credit runs low, Start every 25
    // ticks, a win offered is collected, a pick is made.
    void Tick() {
        ++tick_;
        const Machine& m = session_.machine();
        if (m.GameState == gsIdle && m.FreeGames == 0) {
            if (m.Credit < 1000 && tick_ % 50 == 0)
                session_.KeyDown(vkC, 0);
            else if (tick_ % 25 == 0)
                session_.KeyDown(vkEnter, 0);
        } else if (m.GameState == gsWinWait || m.GameState == gsSuperWin || m.GameState == gsSuperWinDigit ||
                   m.GameState == gsFreeGamesEnd) {
            session_.KeyDown(vkEnter, 0);
        } else if (m.GameState == gsBonusPick || m.GameState == gsBonusMultPick) {
            session_.KeyDown(vk1, 0);
        }
        session_.Tick();
    }
    uint64_t GamesPlayed() const { return session_.audit().Lifetime[Meter::games_played]; }

private:
    std::filesystem::path dir_;
    std::ostringstream err_;
    std::unique_ptr<HeadlessPlatform> platform_;  // large: off the stack
    Session session_;
    std::string error_;
    int64_t tick_ = 0;
};

// Synchronises the host with the cabinet, ticking it meanwhile.
bool Synchronise(HostEnd& host, FloorCabinet& cabinet) {
    for (int i = 0; i < 300 && !cabinet.LinkUp(); ++i) {
        host.Send({0x80, 0x80 | kAddress});
        cabinet.Tick();
        std::this_thread::sleep_for(5ms);
    }
    host.Drain();
    return cabinet.LinkUp();
}

// A host polling as fast as the line lets it: a general poll (with the
// synchroniser that acknowledges the last), "credits" (1A), the six meters
// (0F), each sent as soon as the answer before it is in.
class Flood {
public:
    explicit Flood(HostEnd& host) : host_(host), thread_([this] { Run(); }) {}
    ~Flood() {
        stop_ = true;
        thread_.join();
    }
    uint64_t Polls() const { return polls_; }
    uint64_t Missed() const { return missed_; }

private:
    void Run() {
        const Bytes credits = {kAddress, 0x1A};
        const Bytes meters = {kAddress, 0x0F};
        for (int i = 0; !stop_; ++i) {
            const int kind = i % 3;
            const size_t size = kind == 0 ? 1 : kind == 1 ? 8 : 2 + 6 * 4 + 2;
            host_.Send(kind == 0 ? Bytes{0x80, 0x80 | kAddress} : kind == 1 ? credits : meters);
            if (host_.Read(size, 100) == size)
                ++polls_;
            else
                ++missed_;
        }
    }

    HostEnd& host_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> polls_{0};
    std::atomic<uint64_t> missed_{0};
    std::thread thread_;
};

struct Figures {
    double median = 0, p99 = 0, max = 0;
};

Figures Spread(std::vector<double> samples) {
    Figures f;
    if (samples.empty()) return f;
    std::sort(samples.begin(), samples.end());
    f.median = samples[samples.size() / 2];
    f.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    f.max = samples.back();
    return f;
}

// The machine thread's own CPU time: what the tick costs, whatever else the
// machine's cores are doing (the wall time also holds the waits for a core).
double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The figures of each run, for the table at the end (the benchmarks run one
// after the other on the main thread).
std::map<std::string, Figures>& Results() {
    static std::map<std::string, Figures> results;
    return results;
}

void Report(benchmark::State& state, const std::string& name, const std::vector<double>& samples) {
    const Figures f = Spread(samples);
    state.counters["median_us"] = f.median;
    state.counters["p99_us"] = f.p99;
    state.counters["max_us"] = f.max;
    Results()[name] = f;
}

// The cabinet on the host's line, ready to play (the start win collected),
// synchronised with the host when asked; null when the run cannot go on
// (the state says why).
std::unique_ptr<FloorCabinet> Ready(benchmark::State& state, HostEnd& host, bool synchronised) {
    const char* missing = !bench::BenchAssets()     ? bench::kNoAssets
                          : !bench::BenchCombTable() ? bench::kNoCombTable
                          : !host.Ok()               ? "no pseudo-terminal"
                                                     : nullptr;
    if (missing) {
        state.SkipWithError(missing);
        return nullptr;
    }
    auto cabinet = std::make_unique<FloorCabinet>(host.SlavePath());
    if (!cabinet->Error().empty()) {
        state.SkipWithError(cabinet->Error().c_str());
        return nullptr;
    }
    if (synchronised && !Synchronise(host, *cabinet)) {
        state.SkipWithError("the link never came up");
        return nullptr;
    }
    for (int i = 0; i < 200; ++i) cabinet->Tick();
    host.Drain();
    return cabinet;
}

void BM_FloorTick(benchmark::State& state) {
    const bool flooded = state.range(0) != 0;
    HostEnd host;
    const std::unique_ptr<FloorCabinet> ready = Ready(state, host, flooded);
    if (!ready) return;
    FloorCabinet& cabinet = *ready;
    std::unique_ptr<Flood> flood = flooded ? std::make_unique<Flood>(host) : nullptr;
    const uint64_t gamesBefore = cabinet.GamesPlayed();
    std::vector<double> samples, cpu;
    const auto began = Clock::now();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = ThreadCpuMicroseconds();
        cabinet.Tick();
        cpu.push_back(ThreadCpuMicroseconds() - c0);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
    state.counters["games"] = static_cast<double>(cabinet.GamesPlayed() - gamesBefore);
    if (flood) {
        state.counters["polls_per_s"] = static_cast<double>(flood->Polls()) / elapsed;
        state.counters["unanswered"] = static_cast<double>(flood->Missed());
        flood.reset();
    }
    Report(state, flooded ? "tick, flooded" : "tick, quiet", samples);
    Results()[flooded ? "tick CPU, flooded" : "tick CPU, quiet"] = Spread(cpu);
}
BENCHMARK(BM_FloorTick)->Arg(0)->Arg(1)->ArgName("flood")->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_PollInPlay(benchmark::State& state) {
    const bool paced = state.range(0) != 0;
    HostEnd host;
    const std::unique_ptr<FloorCabinet> ready = Ready(state, host, true);
    if (!ready) return;
    FloorCabinet& cabinet = *ready;

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> ticks{0};
    const uint64_t gamesBefore = cabinet.GamesPlayed();
    std::thread machine([&] {
        FramePacer pacer(paced);
        for (int64_t tick = 1; !stop; ++tick) {
            pacer.Wait(tick);
            cabinet.Tick();
            ++ticks;
        }
    });

    std::vector<double> samples;
    const Bytes poll = {0x80, kAddress, 0x1A};  // a synchroniser, then "credits"
    for (auto _ : state) {
        host.Send(poll);
        const auto t0 = Clock::now();
        if (!host.WaitFirst(1000)) {
            state.SkipWithError("no answer");
            break;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        host.Read(8, 100);
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        std::this_thread::sleep_for(1ms);  // polls spread over the game's ticks
    }
    stop = true;
    machine.join();
    state.counters["ticks"] = static_cast<double>(ticks);
    state.counters["games"] = static_cast<double>(cabinet.GamesPlayed() - gamesBefore);
    Report(state, paced ? "poll to answer, game at 27 ms" : "poll to answer, game flat out", samples);
}
BENCHMARK(BM_PollInPlay)->Arg(1)->Arg(0)->ArgName("paced")->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

void PrintTable() {
    const std::map<std::string, Figures>& r = Results();
    if (r.empty()) return;
    std::printf("\n%-32s %12s %12s %12s\n", "", "median us", "p99 us", "max us");
    for (const auto& [name, f] : r) std::printf("%-32s %12.1f %12.1f %12.1f\n", name.c_str(), f.median, f.p99, f.max);
    for (const char* kind : {"tick", "tick CPU"}) {
        const auto quiet = r.find(std::string(kind) + ", quiet"), flooded = r.find(std::string(kind) + ", flooded");
        if (quiet == r.end() || flooded == r.end() || quiet->second.median <= 0 || quiet->second.p99 <= 0) continue;
        std::printf("%s flooded / quiet: median %.2f, p99 %.2f\n", kind, flooded->second.median / quiet->second.median,
                    flooded->second.p99 / quiet->second.p99);
    }
}

}  // namespace
}  // namespace korvath

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    korvath::PrintTable();
    return 0;
}
