#include "platform/Notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace korvath {

namespace {

std::optional<std::chrono::microseconds> WatchdogFromEnvironment() {
    const char* usec = std::getenv("WATCHDOG_USEC");
    if (!usec || !*usec) return std::nullopt;
    // WATCHDOG_PID, when set, names the process meant; a child is not it.
    if (const char* pid = std::getenv("WATCHDOG_PID"); pid && *pid && std::atol(pid) != static_cast<long>(getpid()))
        return std::nullopt;
    const long long v = std::atoll(usec);
    if (v <= 0) return std::nullopt;
    return std::chrono::microseconds(v);
}

std::string SocketFromEnvironment() {
    const char* s = std::getenv("NOTIFY_SOCKET");
    return s ? s : "";
}

}  // namespace

ServiceNotifier::ServiceNotifier() : ServiceNotifier(SocketFromEnvironment(), WatchdogFromEnvironment()) {}

ServiceNotifier::ServiceNotifier(std::string socket, std::optional<std::chrono::microseconds> watchdog)
    : address_(std::move(socket)) {
    if (watchdog) interval_ = *watchdog / 4;
    if (interval_.count() < 1000) interval_ = std::chrono::microseconds(1000);
    if (address_.empty() || (address_[0] != '/' && address_[0] != '@') || address_.size() >= sizeof(sockaddr_un::sun_path))
        return;
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

ServiceNotifier::~ServiceNotifier() {
    if (fd_ >= 0) ::close(fd_);
}

bool ServiceNotifier::Send(const std::string& message) {
    if (fd_ < 0) return false;
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::memcpy(sa.sun_path, address_.data(), address_.size());
    if (sa.sun_path[0] == '@') sa.sun_path[0] = '\0';  // an abstract name
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size());
    return ::sendto(fd_, message.data(), message.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa),
                    length) == static_cast<ssize_t>(message.size());
}

bool ServiceNotifier::Ready() { return Send("READY=1"); }

void ServiceNotifier::Alive() {
    if (fd_ < 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (sentAlive_ && now - last_ < interval_) return;
    sentAlive_ = true;
    last_ = now;
    Send("WATCHDOG=1");
}

}  // namespace korvath
