#include "sas/Framer.h"

#include "sas/Poll.h"

namespace korvath::sas {

void ParmrkDecoder::Push(const uint8_t* data, size_t size, std::vector<RxByte>& out) {
    for (size_t i = 0; i < size; ++i) {
        uint8_t b = data[i];
        switch (state_) {
            case State::Plain:
                if (b == 0xFF)
                    state_ = State::SawFF;
                else
                    out.push_back({b, false});
                break;
            case State::SawFF:
                if (b == 0xFF) {
                    out.push_back({0xFF, false});
                    state_ = State::Plain;
                } else if (b == 0x00) {
                    state_ = State::SawFF00;
                } else {
                    // Not a sequence the driver makes: keep both bytes as data.
                    out.push_back({0xFF, false});
                    state_ = State::Plain;
                    --i;
                }
                break;
            case State::SawFF00:
                out.push_back({b, true});
                state_ = State::Plain;
                break;
        }
    }
}

Framer::Framer(uint8_t address, Framing framing, FramerTiming timing)
    : address_(address), framing_(framing), timing_(timing) {
    buffer_.reserve(kMaxPollBytes);
}

void Framer::Reset() {
    state_ = State::Idle;
    buffer_.clear();
}

Duration Framer::TimeoutOf(State state) const {
    return state == State::Skip ? timing_.skipGap : timing_.partialTimeout;
}

void Framer::Expire(Time now) {
    if (state_ != State::Idle && now - last_ >= TimeoutOf(state_)) Reset();
}

std::optional<Time> Framer::Deadline() const {
    if (state_ == State::Idle) return std::nullopt;
    return last_ + TimeoutOf(state_);
}

std::optional<Frame> Framer::Push(RxByte byte, Time now) {
    Expire(now);
    last_ = now;
    if (framing_ == Framing::Uart) {
        if (byte.wakeup) {
            Reset();
            return Start(byte.value);
        }
        if (state_ == State::Idle) return std::nullopt;  // not inside a message
        return Continue(byte.value);
    }
    if (state_ == State::Idle) return Start(byte.value);
    return Continue(byte.value);
}

std::optional<Frame> Framer::Start(uint8_t byte) {
    if (byte & kGeneralPollBit) return Frame{Frame::Kind::GeneralPoll, {byte}};
    if (byte == address_) {
        buffer_.assign(1, byte);
        state_ = State::Long;
        return std::nullopt;
    }
    if (byte == kBroadcastAddress) {
        buffer_.assign(1, byte);
        state_ = State::BroadcastHead;
        return std::nullopt;
    }
    if (framing_ == Framing::Uart) {
        state_ = State::Skip;  // the rest of that message is not ours
        return Frame{Frame::Kind::OtherAddress, {byte}};
    }
    return std::nullopt;
}

std::optional<Frame> Framer::Continue(uint8_t byte) {
    switch (state_) {
        case State::Idle:
        case State::Skip:
            return std::nullopt;
        case State::BroadcastHead:
            if (byte != 0x7F) {
                Reset();
                return framing_ == Framing::Bytes ? Start(byte) : std::nullopt;
            }
            buffer_.push_back(byte);
            state_ = State::Broadcast;
            return std::nullopt;
        case State::Long:
        case State::Broadcast: {
            buffer_.push_back(byte);
            std::optional<PollShape> shape = ShapeOf(buffer_[1]);
            if (!shape) {
                state_ = State::Skip;
                buffer_.clear();
                return std::nullopt;
            }
            size_t need = PollLength(*shape, buffer_.data(), buffer_.size());
            if (need == 0 || buffer_.size() < need) return std::nullopt;
            Frame frame{state_ == State::Long ? Frame::Kind::LongPoll : Frame::Kind::Broadcast, std::move(buffer_)};
            buffer_ = {};
            buffer_.reserve(kMaxPollBytes);
            state_ = State::Idle;
            return frame;
        }
    }
    return std::nullopt;
}

}  // namespace korvath::sas
