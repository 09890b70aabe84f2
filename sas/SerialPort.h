// The serial device of the link: 19200 baud, 8 data bits, 1 stop bit, raw,
// non-blocking. In `uart` framing the ninth (wakeup) bit is mark/space
// parity: the port runs with space parity (CMSPAR | PARENB), so a byte that
// arrives with the bit set is a parity error that INPCK | PARMRK mark as
// FF 00 b (a real FF arrives as FF FF; IGNBRK keeps breaks out of the
// stream); a chirp is sent with mark parity (PARODD added) for its byte.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sas/Framer.h"
#include "sas/Link.h"
#include "sas/SasConfig.h"

namespace korvath::sas {

class SerialPort {
public:
    // The port set up for the framing asked (auto: uart when the device
    // keeps mark/space parity, else bytes), or nothing and the reason.
    static std::unique_ptr<SerialPort> Open(const std::string& path, FramingChoice choice, std::string& error);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    int Fd() const { return fd_; }
    Framing GetFraming() const { return framing_; }

    // Appends what has arrived; false when the port has gone away.
    bool Read(std::vector<RxByte>& out);
    // Sends a message, waiting at most about 50 ms for room; false when the
    // port has gone away (a message that finds no room is dropped).
    bool Write(const TxMessage& message);

private:
    SerialPort(int fd, Framing framing) : fd_(fd), framing_(framing) {}
    bool WriteAll(const uint8_t* data, size_t size);
    bool SetMark(bool mark);

    int fd_;
    Framing framing_;
    ParmrkDecoder decoder_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(4096);
};

}  // namespace korvath::sas
