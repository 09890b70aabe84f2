#include "platform/Notify.h"

#include <fcntl.h>
#include <poll.h>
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

bool ServiceNotifier::Barrier(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return false;
    // The manager closes the write end of a pipe sent with the message once
    // it has handled all that came before.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::memcpy(sa.sun_path, address_.data(), address_.size());
    if (sa.sun_path[0] == '@') sa.sun_path[0] = '\0';
    char text[] = "BARRIER=1";
    iovec iov{text, sizeof text - 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_name = &sa;
    msg.msg_namelen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size());
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &pipeFds[1], sizeof(int));
    const bool sent = ::sendmsg(fd_, &msg, MSG_NOSIGNAL) == static_cast<ssize_t>(iov.iov_len);
    ::close(pipeFds[1]);
    bool done = false;
    if (sent) {
        pollfd p{pipeFds[0], 0, 0};
        done = ::poll(&p, 1, static_cast<int>(timeout.count())) == 1 && (p.revents & POLLHUP);
    }
    ::close(pipeFds[0]);
    return done;
}

void ServiceNotifier::Alive() {
    if (fd_ < 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (sentAlive_ && now - last_ < interval_) return;
    sentAlive_ = true;
    last_ = now;
    Send("WATCHDOG=1");
}

}  // namespace korvath
