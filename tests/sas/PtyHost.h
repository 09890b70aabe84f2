// A host of our own at the far end of a pseudo-terminal. The machine opens
// the port by a path that is a symbolic link to the terminal, so that the
// terminal can go away and another take its place under the same name.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvath::sas::test {

class PtyHost {
public:
    PtyHost() {
        char name[] = "/tmp/korvath-sas-pty-XXXXXX";
        dir_ = mkdtemp(name);
        Open();
    }
    ~PtyHost() {
        Close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    PtyHost(const PtyHost&) = delete;
    PtyHost& operator=(const PtyHost&) = delete;

    std::string Path() const { return dir_ + "/port"; }

    void Send(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }

    // Up to count bytes, waiting at most timeout for them.
    std::vector<uint8_t> Receive(size_t count, std::chrono::milliseconds timeout) {
        std::vector<uint8_t> out;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (out.size() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            uint8_t buffer[512];
            ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - out.size()));
            if (n > 0) out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }

    // Whatever arrives within the time.
    std::vector<uint8_t> ReceiveFor(std::chrono::milliseconds time) { return Receive(1 << 20, time); }

    // The terminal goes away: the machine's port hangs up.
    void Close() {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        master_ = slave_ = -1;
        std::error_code ignored;
        std::filesystem::remove(Path(), ignored);
    }
    // Another terminal under the same path.
    void Open() {
        char slaveName[128];
        if (::openpty(&master_, &slave_, slaveName, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        std::error_code ignored;
        std::filesystem::remove(Path(), ignored);
        std::filesystem::create_symlink(slaveName, Path());
    }

private:
    std::string dir_;
    int master_ = -1;
    int slave_ = -1;
};

}  // namespace korvath::sas::test
