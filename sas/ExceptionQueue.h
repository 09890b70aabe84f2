// The exceptions the machine reports to the host's general polls.
//
// ExceptionQueue is the machine's own record, plain data kept in the state
// file with the tick that posted into it: a queue of at least 20 in order,
// the handpay exceptions 52 and 51 before it, and 70 when the queue
// overflowed (the oldest entry is dropped). An entry leaves only when the
// host has acknowledged it. Handpay pending (51) leaves once acknowledged
// and once long poll 1B has been read; until then the link repeats it
// every 15 s.
//
// ExceptionReporter is the link's side: it answers from the latest copy
// the machine published, remembers what the host acknowledged since, and
// hands that back to be applied to the machine's queue at the next tick.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sas/Framer.h"

namespace korvath::sas {

struct PendingException {
    uint32_t id;  // never 0
    uint8_t code;
    bool operator==(const PendingException&) const = default;
};

class ExceptionQueue {
public:
    static constexpr size_t kCapacity = 32;
    static constexpr uint8_t kFormatVersion = 1;

    // 51 and 52 go before the queue (52 withdraws a pending 51); any other
    // code joins it. 00 is ignored.
    void Post(uint8_t code);
    // The host acknowledged the entry (an unknown id is ignored).
    void Acknowledge(uint32_t id);
    // Long poll 1B has been read.
    void HandpayInfoRead();

    // What is to be reported, in the order it is to be reported.
    std::vector<PendingException> Pending() const;
    // The id of the handpay pending entry while it waits for 1B, 0 if none.
    uint32_t HandpayWaitingForRead() const;
    size_t QueuedCount() const { return queue_.size(); }

    std::vector<uint8_t> Serialise() const;
    // The queue of Serialise's bytes, or nothing (and the reason) when they
    // are not such bytes.
    static std::optional<ExceptionQueue> Restore(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

    bool operator==(const ExceptionQueue&) const = default;

private:
    uint32_t NewId();

    uint32_t nextId_ = 1;
    uint32_t overflowId_ = 0;
    uint32_t resetId_ = 0;    // 52
    uint32_t pendingId_ = 0;  // 51
    bool pendingAcked_ = false;
    bool pendingRead_ = false;
    std::deque<PendingException> queue_;
};

class ExceptionReporter {
public:
    static constexpr auto kHandpayRepeat = std::chrono::seconds(15);

    // The machine's latest copy.
    void Update(const ExceptionQueue& queue);
    // The code for a general poll now (exc::kNone when nothing).
    uint8_t Next(Time now);
    void Acknowledged(Time now);
    void Unacknowledged() { reported_ = 0; }
    void HandpayInfoRead();

    struct Feedback {
        std::vector<uint32_t> acknowledged;
        bool handpayInfoRead = false;
        bool Empty() const { return acknowledged.empty() && !handpayInfoRead; }
    };
    // What the machine's queue has to apply; cleared by the call.
    Feedback TakeFeedback();
    // Applies feedback to a queue (the machine calls this at the tick).
    static void Apply(const Feedback& feedback, ExceptionQueue& queue);

private:
    std::vector<PendingException> pending_;
    uint32_t handpayId_ = 0;          // 51 waiting for 1B in the copy
    std::map<uint32_t, Time> acked_;  // acknowledged since, with when
    bool handpayRead_ = false;
    uint32_t reported_ = 0;
    Feedback feedback_;
};

}  // namespace korvath::sas
