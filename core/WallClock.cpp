#include "core/WallClock.h"

namespace korvath {

namespace {

struct timespec Now(ClockSource source, clockid_t clock = CLOCK_REALTIME) {
    struct timespec ts {};
    if (source(clock, &ts) != 0) ts = {};
    return ts;
}

}  // namespace

int64_t WallSeconds(ClockSource source) { return static_cast<int64_t>(Now(source).tv_sec); }

int64_t WallMilliseconds(ClockSource source) {
    const struct timespec ts = Now(source);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t MonotonicMilliseconds(ClockSource source) {
    const struct timespec ts = Now(source, CLOCK_MONOTONIC);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace korvath
