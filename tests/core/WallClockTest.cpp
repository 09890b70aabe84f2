// The wall clock past the end of a nanosecond count (2262) and as the
// system has it now; the monotonic clock is the system's other clock.
#include <gtest/gtest.h>

#include <ctime>

#include "core/WallClock.h"

namespace korvath {
namespace {

// 2300-01-01T00:00:00.789Z, beyond 2^63 nanoseconds after 1970.
int Year2300(clockid_t, struct timespec* ts) {
    ts->tv_sec = 10413792000;
    ts->tv_nsec = 789000000;
    return 0;
}

int Broken(clockid_t, struct timespec*) { return -1; }

TEST(WallClock, ReadsTimesPastTheYear2262) {
    EXPECT_EQ(WallSeconds(Year2300), 10413792000);
    EXPECT_EQ(WallMilliseconds(Year2300), 10413792000789);
    EXPECT_EQ(WallSeconds(Broken), 0);
}

// The system's realtime clock read directly (std::time may read a coarser
// clock that lags it by a few milliseconds across a second's turn).
int64_t RealtimeSeconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec);
}

TEST(WallClock, IsTheSystemsClock) {
    const int64_t before = RealtimeSeconds();
    const int64_t seconds = WallSeconds();
    const int64_t ms = WallMilliseconds();
    const int64_t after = RealtimeSeconds();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    EXPECT_GE(ms / 1000, before);
    EXPECT_LE(ms / 1000, after);
}

// Answers 5 s for the monotonic clock and fails for any other, so a read of
// the wrong clock shows.
int OnlyMonotonic(clockid_t clock, struct timespec* ts) {
    if (clock != CLOCK_MONOTONIC) return -1;
    ts->tv_sec = 5;
    ts->tv_nsec = 250999999;
    return 0;
}

TEST(MonotonicClock, ReadsTheMonotonicClockAndNeverGoesBack) {
    EXPECT_EQ(MonotonicMilliseconds(OnlyMonotonic), 5250);
    EXPECT_EQ(WallMilliseconds(OnlyMonotonic), 0) << "the wall clock is another";
    EXPECT_EQ(MonotonicMilliseconds(Broken), 0);
    int64_t last = MonotonicMilliseconds();
    EXPECT_GT(last, 0);
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = MonotonicMilliseconds();
        EXPECT_GE(now, last);
        last = now;
    }
}

}  // namespace
}  // namespace korvath
