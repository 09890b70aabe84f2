// The wall clock in whole seconds and milliseconds since 1970 (UTC), and the
// monotonic clock in milliseconds (since some moment before the program
// started; never set back, so a timeout on it runs its whole length
// whatever is done to the system's clock).
//
// std::chrono::system_clock counts nanoseconds in 64 bits here, which runs
// out in the year 2262 (a clock set to 2300 reads 1715). These read the
// seconds and nanoseconds of the system's clock as they are.
#pragma once

#include <time.h>

#include <cstdint>

namespace korvath {

// Where the time comes from: clock_gettime, or a stand-in for a test.
using ClockSource = int (*)(clockid_t, struct timespec*);

int64_t WallSeconds(ClockSource source = ::clock_gettime);
int64_t WallMilliseconds(ClockSource source = ::clock_gettime);
int64_t MonotonicMilliseconds(ClockSource source = ::clock_gettime);

}  // namespace korvath
