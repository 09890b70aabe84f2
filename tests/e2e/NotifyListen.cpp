// korvath-notify-listen ADDRESS SECONDS: plays the service manager's side of
// the notification protocol for a test. Binds a datagram socket to ADDRESS
// ("/path" or "@abstract"), then prints every message that arrives within
// SECONDS as "MILLISECONDS PID MESSAGE", a line each, flushed; PID is the
// sender's, from the kernel's credentials.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Polls one socket against a fixed deadline, takes one datagram a pass and splits it into output
// lines. Credentials are switched on before the bind, so that no datagram can arrive without them,
// and "listening" is printed only after the bind, so that a test waiting for that line can start
// its sender.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvath-notify-listen ADDRESS SECONDS\n");
        return 2;
    }
    const std::string address = argv[1];
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    if (address.empty() || address.size() >= sizeof sa.sun_path) return 2;
    std::memcpy(sa.sun_path, address.data(), address.size());
    // On Linux a leading null byte puts the name in the abstract namespace, which has no file.
    if (sa.sun_path[0] == '@') sa.sun_path[0] = '\0';
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    // Every byte of an abstract name counts, so the length stops at the address: "@abc" gives the
    // offset plus 4, without the zero padding.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&sa),
             static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size())) != 0) {
        std::perror("korvath-notify-listen: bind");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(std::atoi(argv[2]));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupting signal goes back to the deadline check above.
        if (poll(&p, 1, static_cast<int>(left.count())) != 1) continue;
        char buf[4096];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        // The byte held back leaves room for the terminator at buf[n].
        iovec iov{buf, sizeof buf - 1};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd, &msg, 0);
        if (n < 0) continue;
        buf[n] = '\0';
        long pid = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
                ucred cred;
                std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
                pid = cred.pid;
            }
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // One datagram may hold several lines: "READY=1\nSTATUS=up" prints two, with the same time
        // and PID; empty lines are skipped.
        for (char* line = std::strtok(buf, "\n"); line; line = std::strtok(nullptr, "\n"))
            std::printf("%lld %ld %s\n", static_cast<long long>(ms), pid, line);
        std::fflush(stdout);
    }
    // A path socket's file outlives the process; an abstract name does not.
    if (address[0] == '/') unlink(address.c_str());
    return 0;
}
