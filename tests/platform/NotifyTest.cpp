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
