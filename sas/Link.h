// The machine's side of the line as a pure state machine: bytes and time
// in, messages out. It keeps the synchronisation (answers only after a poll
// of another address or a general poll, after start-up), the link state
// (down after 5 s without a poll of its address; while down it chirps its
// address every 200 ms), the acknowledgement (a different poll acknowledges
// the previous answer, the same poll again asks for it again) and the CRC
// check. What each poll means is the handler's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sas/Framer.h"

namespace korvath::sas {

struct TxMessage {
    std::vector<uint8_t> bytes;
    bool wakeup = false;  // the first byte carries the ninth bit (chirps only)
};

struct Answer {
    std::vector<uint8_t> bytes;
    bool busy = false;  // "a 00": asked again, it is worked out again
};

class PollHandler {
public:
    virtual ~PollHandler() = default;
    // The general poll of this machine: the next exception (exc::kNone when
    // nothing is to report).
    virtual Answer GeneralPoll(Time now) = 0;
    // A long poll to this machine with a good CRC; nothing for no answer.
    virtual std::optional<Answer> LongPoll(const std::vector<uint8_t>& poll, Time now) = 0;
    // A broadcast long poll with a good CRC (never answered).
    virtual void Broadcast(const std::vector<uint8_t>& poll, Time now) = 0;
    // The host acknowledged the last answer the handler gave.
    virtual void Acknowledged(Time now) = 0;
    // The last answer was lost with the link; it will not be acknowledged.
    virtual void Unacknowledged() = 0;
};

struct LinkTiming {
    Duration chirpInterval = std::chrono::milliseconds(200);
    Duration downAfter = std::chrono::seconds(5);
    FramerTiming framer;
};

struct LinkCounters {
    uint64_t answered = 0;   // answers sent, repeats included
    uint64_t repeated = 0;   // answers sent again on a repeated poll
    uint64_t badCrc = 0;
    uint64_t unanswered = 0; // good long polls of this machine left unanswered
    uint64_t chirps = 0;
};

class Link {
public:
    Link(uint8_t address, Framing framing, PollHandler& handler, Time start, LinkTiming timing = {});

    // Bytes that arrived at `now`; appends what to send.
    void Receive(const RxByte* bytes, size_t size, Time now, std::vector<TxMessage>& out);
    // Runs the timers (chirps, the link-down timer, partial frames).
    void Advance(Time now, std::vector<TxMessage>& out);
    // The next moment Advance has something to do.
    Time Deadline() const;
    // The port went away: the link is down and the last answer is lost.
    void PortLost(Time now);

    bool Up() const { return up_; }
    bool Synchronised() const { return synchronised_; }
    std::optional<Time> LastPolled() const { return lastPolled_; }
    const LinkCounters& Counters() const { return counters_; }
    uint8_t Address() const { return address_; }

private:
    void OnFrame(Frame& frame, Time now, std::vector<TxMessage>& out);
    void Acknowledge(Time now);
    void GoDown(Time now);

    uint8_t address_;
    PollHandler& handler_;
    LinkTiming timing_;
    Framer framer_;
    bool synchronised_ = false;
    bool up_ = false;
    Time nextChirp_;
    std::optional<Time> lastPolled_;
    std::vector<uint8_t> lastPoll_;        // the previous message on the line
    std::optional<Answer> lastAnswer_;     // what was answered to it, if anything
    bool outstanding_ = false;             // lastAnswer_ came from the handler and awaits its ack
    LinkCounters counters_;
};

}  // namespace korvath::sas
