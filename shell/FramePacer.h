// The headless runner's pace: as fast as it goes, or (--realtime) one tick
// every frame timer interval of 27 ms, so that a host on the floor link
// talks to it as to a cabinet.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace korvath {

class FramePacer {
public:
    static constexpr std::chrono::milliseconds kInterval{27};

    explicit FramePacer(bool paced) : paced_(paced), start_(std::chrono::steady_clock::now()) {}

    // Before tick `tick` (from 1): waits until its time has come. A run that
    // fell behind goes on at once, and does not hurry to catch up.
    void Wait(int64_t tick) {
        if (!paced_) return;
        const auto due = start_ + kInterval * (tick - 1);
        const auto now = std::chrono::steady_clock::now();
        if (due > now)
            std::this_thread::sleep_until(due);
        else if (now - due > kInterval)
            start_ = now - kInterval * (tick - 1);
    }

private:
    bool paced_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace korvath
