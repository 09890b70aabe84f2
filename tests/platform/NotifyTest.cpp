// The service notifications: datagrams to a socket path or an abstract name,
// READY=1 and WATCHDOG=1 at most every quarter of the watchdog period.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <thread>

#include "platform/Notify.h"

namespace korvath {
namespace {

// A datagram socket bound to `address` ("/path" or "@abstract").
class Listener {
public:
    explicit Listener(const std::string& address) : address_(address) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::memcpy(sa.sun_path, address.data(), address.size());
        if (sa.sun_path[0] == '@') sa.sun_path[0] = '\0';
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&sa),
                        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size())) == 0;
    }
    ~Listener() {
        ::close(fd_);
        if (address_[0] == '/') ::unlink(address_.c_str());
    }
    bool Bound() const { return bound_; }
    int Fd() const { return fd_; }
    // The next datagram within `ms`, or "" when none came.
    std::string Receive(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1) return "";
        char buf[256];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
    }

private:
    std::string address_;
    int fd_ = -1;
    bool bound_ = false;
};

TEST(NotifyTest, ReadyReachesAPathAndAnAbstractName) {
    for (const std::string& address : {"/tmp/korvath-notify-" + std::to_string(getpid()),
                                      "@korvath-notify-" + std::to_string(getpid())}) {
        Listener l(address);
        ASSERT_TRUE(l.Bound()) << address;
        ServiceNotifier n(address, std::nullopt);
        ASSERT_TRUE(n.Enabled());
        EXPECT_TRUE(n.Ready());
        EXPECT_EQ(l.Receive(1000), "READY=1") << address;
        EXPECT_TRUE(n.Send("STATUS=playing"));
        EXPECT_EQ(l.Receive(1000), "STATUS=playing");
    }
}

TEST(NotifyTest, WatchdogIsSentAtAQuarterOfThePeriod) {
    const std::string address = "@korvath-watchdog-" + std::to_string(getpid());
    Listener l(address);
    ASSERT_TRUE(l.Bound());
    ServiceNotifier n(address, std::chrono::milliseconds(400));  // every 100 ms at most
    n.Alive();
    EXPECT_EQ(l.Receive(1000), "WATCHDOG=1");
    for (int i = 0; i < 20; ++i) n.Alive();  // ticks of the same moment
    EXPECT_EQ(l.Receive(20), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    n.Alive();
    EXPECT_EQ(l.Receive(1000), "WATCHDOG=1");
}

// BARRIER=1 carries a pipe's write end; the manager closes it when it has
// dealt with the messages before. Until then the sender waits, at most its
// timeout.
TEST(NotifyTest, BarrierWaitsUntilTheManagerHasTheMessagesBefore) {
    const std::string address = "@korvath-barrier-" + std::to_string(getpid());
    Listener l(address);
    ASSERT_TRUE(l.Bound());
    ServiceNotifier n(address, std::nullopt);
    ASSERT_TRUE(n.Send("STATUS=start-up failed: x"));

    // Nobody reads: the barrier gives up after its timeout.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(n.Barrier(std::chrono::milliseconds(200)));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(190));
    EXPECT_EQ(l.Receive(1000), "STATUS=start-up failed: x");
    EXPECT_EQ(l.Receive(1000), "BARRIER=1");  // its pipe is dropped unread

    // A manager that takes the message and closes the pipe it carries.
    std::thread manager([&] {
        pollfd p{l.Fd(), POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1) return;
        char text[64];
        iovec iov{text, sizeof text};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(l.Fd(), &msg, 0);
        EXPECT_EQ(std::string(text, got > 0 ? static_cast<size_t>(got) : 0), "BARRIER=1");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
            ::close(fd);
        }
    });
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_TRUE(n.Barrier(std::chrono::seconds(5)));
    EXPECT_GE(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(90));
    manager.join();
}

TEST(NotifyTest, NothingWithoutASocket) {
    for (const char* address : {"", "relative/name", "x"}) {
        ServiceNotifier n(address, std::nullopt);
        EXPECT_FALSE(n.Enabled()) << address;
        EXPECT_FALSE(n.Ready());
        n.Alive();
    }
    // A socket nobody listens on: the send fails, the game goes on.
    ServiceNotifier n("@korvath-nobody-" + std::to_string(getpid()), std::nullopt);
    EXPECT_FALSE(n.Ready());
}

}  // namespace
}  // namespace korvath
