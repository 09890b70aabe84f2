// Floor link: the time from the last byte of a poll to the first byte of
// its answer, over a pseudo-terminal, with the link's own thread answering
// from the last published view. Reported as the median and the 99th
// percentile (goal: under 2 ms), with the machine publishing nothing, and
// publishing a view every millisecond (a busier machine than the game).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "sas/Crc16.h"
#include "sas/LinkThread.h"

namespace {

using namespace std::chrono_literals;
using korvath::sas::LinkThread;
using korvath::sas::LinkThreadSetup;
using korvath::sas::SasView;

SasView BenchView() {
    SasView v;
    v.meters.coinIn = 1234567;
    v.meters.billsByFaceValue = {{10, 40}, {100, 1}};
    v.credit = 12345;
    for (int i = 0; i < 12; ++i) v.exceptions.Post(0x7E);
    return v;
}

bool ReadByte(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    uint8_t b;
    return ::read(fd, &b, 1) == 1;
}

void Drain(int fd) {
    while (ReadByte(fd, 20)) {
    }
}

void PollToAnswer(benchmark::State& state) {
    const bool ticking = state.range(0) != 0;
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::string slave = ::ptsname(master);
    // Held open to the end, so that the master never sees a hang-up.
    int held = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(held, &t);
    cfmakeraw(&t);
    tcsetattr(held, TCSANOW, &t);
    LinkThreadSetup setup;
    setup.config.port = slave;
    setup.config.serial = "BENCH";
    LinkThread link(setup);
    link.Start();
    link.Publish(BenchView());
    if (!ReadByte(master, 3000)) {
        state.SkipWithError("no chirp");
        link.Stop();
        ::close(held);
        ::close(master);
        return;
    }
    const uint8_t sync[] = {0x80, 0x81};
    for (int i = 0; i < 100 && !link.Status().up; ++i) {
        (void)!::write(master, sync, sizeof sync);
        std::this_thread::sleep_for(10ms);
    }
    Drain(master);

    std::atomic<bool> stop{false};
    std::thread ticker([&] {
        SasView v = BenchView();
        while (ticking && !stop) {
            ++v.tick;
            v.credit = v.tick % 100000;
            link.Publish(v);
            (void)link.Take();
            std::this_thread::sleep_for(1ms);
        }
    });

    std::vector<double> samples;
    const uint8_t poll[] = {0x80, 0x01, 0x1A};  // a synchroniser, then "credits"
    uint8_t answer[8];
    for (auto _ : state) {
        (void)!::write(master, poll, sizeof poll);
        auto t0 = std::chrono::steady_clock::now();
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) {
            state.SkipWithError("no answer");
            break;
        }
        auto t1 = std::chrono::steady_clock::now();
        size_t got = 0;
        while (got < sizeof answer && ReadByte(master, 100)) ++got;
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    stop = true;
    ticker.join();
    link.Stop();
    ::close(held);
    ::close(master);
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_us"] = samples.back();
}
BENCHMARK(PollToAnswer)->Arg(0)->Arg(1)->ArgName("ticking")->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
