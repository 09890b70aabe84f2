#include "sas/SerialPort.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace korvath::sas {

namespace {

bool Gone(int err) { return err != EAGAIN && err != EWOULDBLOCK && err != EINTR; }

}  // namespace

bool ConfigureLine(int fd, bool markSpace, std::string& error) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        error = std::string("not a serial port: ") + strerror(errno);
        return false;
    }
    cfmakeraw(&t);
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | ISTRIP | IGNPAR | INPCK | PARMRK | BRKINT);
    t.c_iflag |= IGNBRK;
    if (markSpace) {
        t.c_cflag |= PARENB | CMSPAR;  // space parity: the wakeup bit shows as a parity error
        t.c_iflag |= INPCK | PARMRK;
    }
    t.c_cc[VMIN] = 1;  // with O_NONBLOCK: EAGAIN when empty, 0 only on hang-up
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        error = std::string("cannot set up the port: ") + strerror(errno);
        return false;
    }
    if (!markSpace) return true;
    termios back{};
    if (tcgetattr(fd, &back) != 0) {
        error = std::string("cannot read the port's settings back: ") + strerror(errno);
        return false;
    }
    if ((back.c_cflag & (PARENB | CMSPAR)) != (PARENB | CMSPAR) || (back.c_iflag & (INPCK | PARMRK)) != (INPCK | PARMRK)) {
        error = "the port does not keep mark/space parity";
        return false;
    }
    return true;
}

std::unique_ptr<SerialPort> SerialPort::Adopt(int fd, Framing framing) {
    return std::unique_ptr<SerialPort>(new SerialPort(fd, framing));
}

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& path, FramingChoice choice, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + strerror(errno);
        return nullptr;
    }
    Framing framing = Framing::Bytes;
    bool ok;
    if (choice == FramingChoice::Bytes) {
        ok = ConfigureLine(fd, false, error);
    } else {
        std::string ignored;
        if (ConfigureLine(fd, true, ignored)) {
            framing = Framing::Uart;
            ok = true;
        } else if (choice == FramingChoice::Uart) {
            error = path + " does not keep mark/space parity, which uart framing needs (use framing=bytes)";
            ok = false;
        } else {
            ok = ConfigureLine(fd, false, error);
        }
    }
    if (!ok) {
        if (error.empty()) error = "cannot set up " + path;
        ::close(fd);
        return nullptr;
    }
    tcflush(fd, TCIOFLUSH);
    return std::unique_ptr<SerialPort>(new SerialPort(fd, framing));
}

SerialPort::~SerialPort() { ::close(fd_); }

bool SerialPort::Read(std::vector<RxByte>& out) {
    if (!stash_.empty()) {
        out.insert(out.end(), stash_.begin(), stash_.end());
        stash_.clear();
    }
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            if (framing_ == Framing::Uart) {
                decoder_.Push(buffer_.data(), static_cast<size_t>(n), out);
            } else {
                for (ssize_t i = 0; i < n; ++i) out.push_back({buffer_[static_cast<size_t>(i)], false});
            }
            if (static_cast<size_t>(n) < buffer_.size()) return true;
            continue;
        }
        if (n == 0) return false;  // hang-up
        if (errno == EINTR) continue;
        return !Gone(errno);
    }
}

bool SerialPort::WriteAll(const uint8_t* data, size_t size) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && Gone(errno)) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;  // nobody reads: dropped
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    }
    return true;
}

bool SerialPort::SetMark(bool mark) {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return false;
    if (mark)
        t.c_cflag |= PARODD;
    else
        t.c_cflag &= ~PARODD;
    return tcsetattr(fd_, TCSADRAIN, &t) == 0;
}

bool SerialPort::Write(const TxMessage& message) {
    if (message.bytes.empty()) return true;
    if (framing_ != Framing::Uart || !message.wakeup) return WriteAll(message.bytes.data(), message.bytes.size());
    // The first byte with the ninth bit: mark parity for it alone. The
    // parity is the line's, both ways: a byte that comes in meanwhile is
    // checked against mark, so its bit reads inverted (a data byte as a
    // wakeup byte, a poll as data). What came before is read first and
    // kept for the next Read; what came during the chirp, and up to a UART's
    // receive timeout after it (about four characters), is dropped.
    std::vector<RxByte> before;
    if (!Read(before)) return false;
    stash_ = std::move(before);
    if (!SetMark(true)) return false;
    bool ok = WriteAll(message.bytes.data(), 1);
    tcdrain(fd_);
    if (!SetMark(false)) return false;
    std::this_thread::sleep_for(kMarkSettle);
    tcflush(fd_, TCIFLUSH);
    decoder_.Reset();
    return ok && WriteAll(message.bytes.data() + 1, message.bytes.size() - 1);
}

}  // namespace korvath::sas
