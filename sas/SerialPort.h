// The serial device of the link: 19200 baud, 8 data bits, 1 stop bit, raw,
// non-blocking. In `uart` framing the ninth (wakeup) bit is mark/space
// parity: the port runs with space parity (CMSPAR | PARENB), so a byte that
// arrives with the bit set is a parity error that INPCK | PARMRK mark as
// FF 00 b (a real FF arrives as FF FF; IGNBRK keeps breaks out of the
// stream); a chirp is sent with mark parity (PARODD added) for its byte.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sas/Framer.h"
#include "sas/Link.h"
#include "sas/SasConfig.h"

namespace korvath::sas {

// Sets up an open terminal as the link's line: raw, 19200 baud, 8 data
// bits, 1 stop bit, no flow control, IGNBRK; with `markSpace` also space
// parity (PARENB | CMSPAR) and INPCK | PARMRK with IGNPAR and ISTRIP clear.
// False with `error` when the terminal refuses it; with `markSpace`, also
// when it does not keep the parity (a pseudo-terminal clears PARENB, while
// it keeps the input flags).
bool ConfigureLine(int fd, bool markSpace, std::string& error);

class SerialPort {
public:
    // The port set up for the framing asked (auto: uart when the device
    // keeps mark/space parity, else bytes), or nothing and the reason.
    static std::unique_ptr<SerialPort> Open(const std::string& path, FramingChoice choice, std::string& error);
    // A terminal the caller opened and set up (ConfigureLine), read and
    // written in the framing given; the port closes it.
    static std::unique_ptr<SerialPort> Adopt(int fd, Framing framing);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    int Fd() const { return fd_; }
    Framing GetFraming() const { return framing_; }

    // Appends what has arrived; false when the port has gone away.
    bool Read(std::vector<RxByte>& out);
    // Bytes read before a chirp wait for the next Read (poll() does not
    // show them).
    bool Pending() const { return !stash_.empty(); }
    // Sends a message, waiting at most about 50 ms for room; false when the
    // port has gone away (a message that finds no room is dropped). In uart
    // framing a message with the wakeup bit (the chirp) switches the line to
    // mark parity for its first byte; the bytes that came in meanwhile,
    // whose bit reads inverted, are dropped (kMarkSettle).
    bool Write(const TxMessage& message);

    // How long after the chirp's byte the bytes coming in are still dropped:
    // a UART hands over what its receive buffer holds after about four
    // characters' time (2.3 ms at 19200 baud).
    static constexpr std::chrono::milliseconds kMarkSettle{3};

private:
    SerialPort(int fd, Framing framing) : fd_(fd), framing_(framing) {}
    bool WriteAll(const uint8_t* data, size_t size);
    bool SetMark(bool mark);

    int fd_;
    Framing framing_;
    ParmrkDecoder decoder_;
    std::vector<RxByte> stash_;  // read before a chirp, for the next Read
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(4096);
};

}  // namespace korvath::sas
