// The service manager's notification protocol (sd_notify), spoken directly:
// a datagram of "NAME=VALUE" lines to the AF_UNIX socket in $NOTIFY_SOCKET
// (a path, or an abstract name when it starts with '@'). Implemented here
// instead of linking libsystemd for two messages: READY=1 once start-up is
// done, and WATCHDOG=1 from the frame loop. Without NOTIFY_SOCKET (not run
// by systemd with Type=notify) nothing is sent.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace korvath {

class ServiceNotifier {
public:
    // Reads NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID.
    ServiceNotifier();
    // For tests: the socket address and the watchdog period (none: no
    // watchdog asked for).
    ServiceNotifier(std::string socket, std::optional<std::chrono::microseconds> watchdog);
    ~ServiceNotifier();
    ServiceNotifier(const ServiceNotifier&) = delete;
    ServiceNotifier& operator=(const ServiceNotifier&) = delete;

    bool Enabled() const { return fd_ >= 0; }

    // Sends `message`; false when there is no socket or the send failed.
    bool Send(const std::string& message);
    // READY=1.
    bool Ready();
    // Waits (at most `timeout`) until the service manager has dealt with
    // every message sent before (BARRIER=1): a program that ends right after
    // its STATUS= would otherwise race the manager, which might see the end
    // first and drop the status.
    bool Barrier(std::chrono::milliseconds timeout);
    // WATCHDOG=1, at most every quarter of the watchdog period (every
    // second when no period was given), so a call from every tick is cheap.
    void Alive();

private:
    int fd_ = -1;
    std::string address_;
    std::chrono::microseconds interval_{1000000};
    std::chrono::steady_clock::time_point last_{};
    bool sentAlive_ = false;
};

}  // namespace korvath
