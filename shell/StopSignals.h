// SIGTERM and SIGINT for a host loop that has no event loop of its own (the
// headless runner): while a StopSignals lives, both are blocked and kept
// pending, and the loop asks between ticks whether one came, so the tick
// that runs finishes and is saved before the program ends. (The window gets
// them from SDL as a quit event, which ends its message loop the same way.)
#pragma once

#include <signal.h>

namespace korvath {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once SIGTERM or SIGINT has arrived (it is taken, not delivered).
    bool Requested();

private:
    sigset_t stop_;
    sigset_t previous_;
    bool requested_ = false;
};

}  // namespace korvath
