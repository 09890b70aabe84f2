// From the bytes of the line to whole messages.
//
// `uart` framing: the host sets the ninth (wakeup) bit on the first byte of
// each message, which the port shows with PARMRK marks (ParmrkDecoder); a
// byte with the bit starts a message and drops any partial one.
// `bytes` framing: no ninth bit (pseudo-terminals, serial-over-network
// bridges), so messages are found by content and time. When idle, a byte of
// 0x80 or more is a general poll, the machine's own address starts a long
// poll whose length follows from its command, 0x00 starts a broadcast only
// when 7F follows, and any other byte is dropped. A partial message is
// dropped after a silence; a long poll with a command the machine does not
// know is skipped up to the next short gap, since its length is unknown.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvath::sas {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;
using Duration = Clock::duration;

enum class Framing : uint8_t { Bytes, Uart };

struct RxByte {
    uint8_t value;
    bool wakeup;
};

// Undoes the input marking of a port with INPCK and PARMRK set, IGNPAR and
// ISTRIP clear, IGNBRK set and space parity: a byte received with its
// parity (wakeup) bit set is a parity error and arrives as FF 00 b; a real
// FF without the bit arrives as FF FF. A sequence may be split across reads.
class ParmrkDecoder {
public:
    void Push(const uint8_t* data, size_t size, std::vector<RxByte>& out);
    void Reset() { state_ = State::Plain; }

private:
    enum class State : uint8_t { Plain, SawFF, SawFF00 };
    State state_ = State::Plain;
};

struct Frame {
    enum class Kind : uint8_t {
        GeneralPoll,   // one byte, 0x80 | address, of any address
        LongPoll,      // a whole long poll to this machine, CRC not yet checked
        Broadcast,     // a whole long poll to address 0
        OtherAddress,  // uart only: a message to another machine began
    };
    Kind kind;
    std::vector<uint8_t> bytes;
};

struct FramerTiming {
    Duration partialTimeout = std::chrono::milliseconds(50);
    Duration skipGap = std::chrono::milliseconds(8);
};

class Framer {
public:
    Framer(uint8_t address, Framing framing, FramerTiming timing = {});

    // One byte in; a whole frame out when this byte ends one.
    std::optional<Frame> Push(RxByte byte, Time now);
    // Drops a partial frame whose silence has lasted long enough.
    void Expire(Time now);
    // When Expire has something to do, if ever.
    std::optional<Time> Deadline() const;
    bool Idle() const { return state_ == State::Idle; }
    void Reset();

private:
    enum class State : uint8_t { Idle, Long, BroadcastHead, Broadcast, Skip };
    std::optional<Frame> Start(uint8_t byte);
    std::optional<Frame> Continue(uint8_t byte);
    Duration TimeoutOf(State state) const;

    uint8_t address_;
    Framing framing_;
    FramerTiming timing_;
    State state_ = State::Idle;
    Time last_{};
    std::vector<uint8_t> buffer_;
};

}  // namespace korvath::sas
