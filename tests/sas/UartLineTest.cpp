// The uart framing over a real terminal line: a pseudo-terminal pair, set up
// by the port's own code. A pseudo-terminal refuses parity (it clears
// PARENB) and never reports a parity error, so the ninth bit itself cannot
// travel here; what can be tested is everything around it: the input flags
// the line keeps, the kernel's escape of a real FF under PARMRK, the port's
// reading of the marks (the bytes a UART driver gives for a byte that came
// with the bit) split across reads as they come, the framer's messages from
// them, and the chirp's switch to mark parity and back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sas/Crc16.h"
#include "sas/Framer.h"
#include "sas/SerialPort.h"
#include "tests/sas/PtyHost.h"

namespace korvath::sas {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// A pseudo-terminal pair: the host writes the master; the machine's port is
// the slave, opened as the port opens a device.
class Line {
public:
    Line() {
        char name[128];
        if (::openpty(&master_, &held_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    ~Line() {
        ::close(master_);
        ::close(held_);
        if (slave_ >= 0) ::close(slave_);
    }
    // The slave's descriptor, handed to a port that closes it.
    int TakeSlave() {
        const int fd = slave_;
        slave_ = -1;
        return fd;
    }
    int Slave() const { return slave_ >= 0 ? slave_ : held_; }
    void Send(const Bytes& b) { ASSERT_EQ(::write(master_, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    Bytes Receive(size_t count, std::chrono::milliseconds timeout) {
        Bytes out;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            uint8_t buffer[512];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }

private:
    int master_ = -1;
    int held_ = -1;   // the slave held open by the host's side, so the line never hangs up
    int slave_ = -1;  // the machine's own open of the slave
};

// What the port reads until `count` bytes came (or a second passed).
std::vector<RxByte> ReadPort(SerialPort& port, size_t count, std::chrono::milliseconds timeout = 1000ms) {
    std::vector<RxByte> out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd p{port.Fd(), POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        EXPECT_TRUE(port.Read(out));
    }
    return out;
}

// One read of the port, as soon as something has come.
std::vector<RxByte> ReadOnce(SerialPort& port) {
    std::vector<RxByte> out;
    pollfd p{port.Fd(), POLLIN, 0};
    if (::poll(&p, 1, 1000) == 1) {
        EXPECT_TRUE(port.Read(out));
    }
    return out;
}

// The bytes a UART driver with PARMRK hands over for a message of the host:
// the first byte came with the ninth bit (a parity error under space
// parity: FF 00 b), a real FF of the rest is doubled.
Bytes AsMarked(const Bytes& message) {
    Bytes out;
    for (size_t i = 0; i < message.size(); ++i) {
        if (i == 0) {
            out.insert(out.end(), {0xFF, 0x00, message[i]});
        } else {
            out.push_back(message[i]);
            if (message[i] == 0xFF) out.push_back(0xFF);
        }
    }
    return out;
}

Bytes WithCrc(Bytes b) {
    AppendCrc(b);
    return b;
}

TEST(UartLine, APseudoTerminalRefusesTheParityAndAutoTakesBytes) {
    test::PtyHost pty;
    std::string error;
    EXPECT_EQ(SerialPort::Open(pty.Path(), FramingChoice::Uart, error), nullptr);
    EXPECT_NE(error.find("does not keep mark/space parity"), std::string::npos) << error;
    EXPECT_NE(error.find("framing=bytes"), std::string::npos) << "says what to do: " << error;

    error.clear();
    std::unique_ptr<SerialPort> port = SerialPort::Open(pty.Path(), FramingChoice::Auto, error);
    ASSERT_NE(port, nullptr) << error;
    EXPECT_EQ(port->GetFraming(), Framing::Bytes);
    termios t{};
    ASSERT_EQ(tcgetattr(port->Fd(), &t), 0);
    EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), 0u) << "the failed try at uart leaves no marking behind";
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B19200));
    EXPECT_NE(t.c_iflag & IGNBRK, 0u);
}

// The line set up for uart keeps the input flags on a pseudo-terminal; the
// kernel then doubles every real FF, and the port gives back each byte the
// host sent, none of them with the bit: no byte is taken for a mark, lost
// or stripped of its eighth bit.
TEST(UartLine, TheKernelEscapesARealFFAndThePortGivesBackEveryByte) {
    Line line;
    std::string error;
    EXPECT_FALSE(ConfigureLine(line.Slave(), true, error)) << "a pseudo-terminal has no parity";
    termios t{};
    ASSERT_EQ(tcgetattr(line.Slave(), &t), 0);
    EXPECT_EQ(t.c_iflag & (INPCK | PARMRK | IGNBRK), static_cast<tcflag_t>(INPCK | PARMRK | IGNBRK));
    EXPECT_EQ(t.c_iflag & (IGNPAR | ISTRIP | BRKINT | IXON), 0u);

    // What the kernel hands over, before the port reads it.
    line.Send({0x01, 0xFF, 0x00, 0x02});
    pollfd p{line.Slave(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    uint8_t raw[16];
    const ssize_t n = ::read(line.Slave(), raw, sizeof raw);
    EXPECT_EQ(Bytes(raw, raw + std::max<ssize_t>(n, 0)), (Bytes{0x01, 0xFF, 0xFF, 0x00, 0x02}));

    std::unique_ptr<SerialPort> port = SerialPort::Adopt(line.TakeSlave(), Framing::Uart);
    Bytes sent;
    for (int b = 0; b < 256; ++b) sent.push_back(static_cast<uint8_t>(b));
    sent.insert(sent.end(), {0xFF, 0xFF, 0xFF, 0x00, 0x81, 0xFF});  // what looks like marks, as data
    line.Send(sent);
    const std::vector<RxByte> got = ReadPort(*port, sent.size());
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(got[i].value, sent[i]) << "byte " << i;
        EXPECT_FALSE(got[i].wakeup) << "byte " << i;
    }
}

// The marks as a UART driver gives them (the pseudo-terminal here passes
// them through untouched, PARMRK off), read by the port in uart framing,
// one byte a read as a slow line delivers them, and framed by the bit.
TEST(UartLine, TheMarkedBytesStartMessagesAndTheFramerReadsThem) {
    Line line;
    termios t{};
    ASSERT_EQ(tcgetattr(line.Slave(), &t), 0);
    cfmakeraw(&t);
    ASSERT_EQ(tcsetattr(line.Slave(), TCSANOW, &t), 0);
    std::unique_ptr<SerialPort> port = SerialPort::Adopt(line.TakeSlave(), Framing::Uart);
    Framer framer(1, Framing::Uart);

    const Bytes withFF = WithCrc({0x01, 0x72, 0x02, 0xFF, 0x00});  // an interrogation: a real FF inside
    ASSERT_EQ(withFF, (Bytes{0x01, 0x72, 0x02, 0xFF, 0x00, 0x0F, 0x22}));
    struct Part {
        Bytes bytes;
        bool split;  // written a byte at a time, each read alone
    };
    std::vector<Part> parts = {
        {{0x81, 0x01, 0x1A}, false},             // bytes without the bit: no message
        {AsMarked({0x80}), false},               // a general poll of another address
        {AsMarked({0x81}), true},                // the machine's general poll, a byte a read
        {AsMarked(withFF), true},                // a long poll with an FF, a byte a read
        {AsMarked({0x05, 0x1A}), false},         // another machine's poll
        {AsMarked({0x01, 0x2F, 0x03}), false},   // a partial long poll...
        {AsMarked({0x01, 0x1A}), false},         // ...dropped by the next bit
        {AsMarked({0xFF}), false},               // a marked FF: the general poll of 7F
    };
    std::vector<std::string> frames;
    auto take = [&](const std::vector<RxByte>& rx) {
        for (const RxByte& b : rx) {
            std::optional<Frame> f = framer.Push(b, Clock::now());
            if (!f) continue;
            std::string text(1, "GLBO"[static_cast<int>(f->kind)]);
            for (uint8_t v : f->bytes) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", v);
                text += hex;
            }
            frames.push_back(text);
        }
    };
    for (const Part& part : parts) {
        if (part.split) {
            for (uint8_t b : part.bytes) {
                line.Send({b});
                take(ReadOnce(*port));
            }
        } else {
            line.Send(part.bytes);
            take(ReadOnce(*port));
        }
    }
    take(ReadPort(*port, 100, 100ms));  // nothing more is on its way
    const std::vector<std::string> expected = {
        "G 80", "G 81", "L 01 72 02 FF 00 0F 22", "O 05", "L 01 1A", "G FF",
    };
    EXPECT_EQ(frames, expected);
}

// The chirp's byte goes with mark parity and the line returns to space
// parity at once. What came in before the chirp is kept for the next read
// (the port says so, as poll() no longer shows it); what comes after it is
// read as ever. Answers go unescaped (PARMRK marks input only).
TEST(UartLine, TheChirpSwitchesToMarkAndBackKeepingWhatCameBefore) {
    Line line;
    std::string error;
    ConfigureLine(line.Slave(), true, error);  // refused parity, as above; the flags stay
    std::unique_ptr<SerialPort> port = SerialPort::Adopt(line.TakeSlave(), Framing::Uart);

    line.Send({0x41, 0xFF});
    pollfd p{port->Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    ASSERT_TRUE(port->Write({{0x01}, true}));
    EXPECT_EQ(line.Receive(1, 500ms), Bytes{0x01});
    termios t{};
    ASSERT_EQ(tcgetattr(port->Fd(), &t), 0);
    EXPECT_EQ(t.c_cflag & PARODD, 0u) << "back to space parity after the chirp";
    EXPECT_NE(t.c_cflag & CMSPAR, 0u);
    EXPECT_NE(t.c_iflag & PARMRK, 0u) << "the input marking stays";

    EXPECT_TRUE(port->Pending());
    std::vector<RxByte> before;
    ASSERT_TRUE(port->Read(before));
    EXPECT_FALSE(port->Pending());
    ASSERT_EQ(before.size(), 2u) << "what came before the chirp is kept";
    EXPECT_EQ(before[0].value, 0x41);
    EXPECT_EQ(before[1].value, 0xFF);
    EXPECT_FALSE(before[0].wakeup || before[1].wakeup);
    line.Send({0x42});
    const std::vector<RxByte> after = ReadPort(*port, 1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].value, 0x42);

    const Bytes answer = {0x01, 0x72, 0x02, 0x00, 0xFF, 0x12, 0x34};
    ASSERT_TRUE(port->Write({answer, false}));
    EXPECT_EQ(line.Receive(answer.size() + 1, 200ms), answer) << "an FF of an answer goes once";
}

}  // namespace
}  // namespace korvath::sas
