#include "shell/StopSignals.h"

#include <pthread.h>

#include <ctime>

namespace korvath {

StopSignals::StopSignals() {
    sigemptyset(&stop_);
    sigaddset(&stop_, SIGTERM);
    sigaddset(&stop_, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_, &previous_);
}

StopSignals::~StopSignals() {
    // Take what is still pending, so that unblocking does not deliver it
    // with its default action (the end of the program) after all.
    Requested();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool StopSignals::Requested() {
    const timespec now{0, 0};
    while (sigtimedwait(&stop_, nullptr, &now) > 0) requested_ = true;
    return requested_;
}

}  // namespace korvath
