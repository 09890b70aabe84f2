#include "sas/Link.h"

#include <algorithm>

#include "sas/Crc16.h"
#include "sas/Poll.h"

namespace korvath::sas {

Link::Link(uint8_t address, Framing framing, PollHandler& handler, Time start, LinkTiming timing)
    : address_(address), handler_(handler), timing_(timing), framer_(address, framing, timing.framer),
      nextChirp_(start) {}

void Link::Receive(const RxByte* bytes, size_t size, Time now, std::vector<TxMessage>& out) {
    // The timers, but no chirp ahead of an answer to what is arriving.
    framer_.Expire(now);
    if (up_ && lastPolled_ && now - *lastPolled_ >= timing_.downAfter) GoDown(now);
    for (size_t i = 0; i < size; ++i) {
        std::optional<Frame> frame = framer_.Push(bytes[i], now);
        if (frame) OnFrame(*frame, now, out);
    }
}

void Link::Advance(Time now, std::vector<TxMessage>& out) {
    framer_.Expire(now);
    if (up_ && lastPolled_ && now - *lastPolled_ >= timing_.downAfter) GoDown(now);
    if (!up_ && now >= nextChirp_) {
        // Never into the middle of a message the host is sending.
        if (framer_.Idle()) {
            out.push_back({{address_}, true});
            ++counters_.chirps;
        }
        nextChirp_ = now + timing_.chirpInterval;
    }
}

Time Link::Deadline() const {
    Time t = up_ ? *lastPolled_ + timing_.downAfter : nextChirp_;
    if (std::optional<Time> f = framer_.Deadline()) t = std::min(t, *f);
    return t;
}

void Link::PortLost(Time now) {
    framer_.Reset();
    GoDown(now);
}

void Link::GoDown(Time now) {
    up_ = false;
    nextChirp_ = now;
    lastPoll_.clear();
    lastAnswer_.reset();
    if (outstanding_) handler_.Unacknowledged();
    outstanding_ = false;
}

void Link::Acknowledge(Time now) {
    if (outstanding_) handler_.Acknowledged(now);
    outstanding_ = false;
    lastAnswer_.reset();
}

void Link::OnFrame(Frame& frame, Time now, std::vector<TxMessage>& out) {
    bool ours = false;
    switch (frame.kind) {
        case Frame::Kind::GeneralPoll:
            synchronised_ = true;
            ours = (frame.bytes[0] & 0x7F) == address_;
            break;
        case Frame::Kind::OtherAddress:
            synchronised_ = true;
            break;
        case Frame::Kind::Broadcast:
        case Frame::Kind::LongPoll:
            if (ShapeOf(frame.bytes[1])->form != PollForm::Read && !CrcMatches(frame.bytes.data(), frame.bytes.size())) {
                ++counters_.badCrc;
                return;  // as if never sent: no answer, no acknowledgement
            }
            if (frame.kind == Frame::Kind::Broadcast) {
                synchronised_ = true;
                break;
            }
            ours = true;
            break;
    }
    if (!ours) {
        if (frame.bytes != lastPoll_) Acknowledge(now);
        if (frame.kind == Frame::Kind::Broadcast) handler_.Broadcast(frame.bytes, now);
        lastPoll_ = std::move(frame.bytes);
        return;
    }
    if (!synchronised_) return;  // start-up: wait for the host's rhythm
    up_ = true;
    lastPolled_ = now;
    if (frame.bytes == lastPoll_ && lastAnswer_ && !lastAnswer_->busy) {
        out.push_back({lastAnswer_->bytes, false});
        ++counters_.answered;
        ++counters_.repeated;
        return;
    }
    Acknowledge(now);
    std::optional<Answer> answer;
    if (frame.kind == Frame::Kind::GeneralPoll)
        answer = handler_.GeneralPoll(now);
    else
        answer = handler_.LongPoll(frame.bytes, now);
    lastPoll_ = std::move(frame.bytes);
    if (!answer) {
        ++counters_.unanswered;
        return;
    }
    out.push_back({answer->bytes, false});
    ++counters_.answered;
    outstanding_ = !answer->busy;
    lastAnswer_ = std::move(answer);
}

}  // namespace korvath::sas
