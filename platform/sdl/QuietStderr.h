// Silences the process's stderr for a scope. Used around opening the display
// and the sound device, where system libraries print their own diagnostics
// (ALSA, PulseAudio, Wayland) before failing; the program then reports the
// outcome itself in one plain line. Only for single-threaded start-up code.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace korvath {

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace korvath
