#include "sas/ExceptionQueue.h"

#include <algorithm>

#include "sas/Poll.h"

namespace korvath::sas {

uint32_t ExceptionQueue::NewId() {
    uint32_t id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    return id;
}

void ExceptionQueue::Post(uint8_t code) {
    if (code == exc::kNone) return;
    if (code == exc::kHandpayPending) {
        pendingId_ = NewId();
        pendingAcked_ = pendingRead_ = false;
        return;
    }
    if (code == exc::kHandpayReset) {
        pendingId_ = 0;
        pendingAcked_ = pendingRead_ = false;
        resetId_ = NewId();
        return;
    }
    if (queue_.size() == kCapacity) {
        queue_.pop_front();
        if (overflowId_ == 0) overflowId_ = NewId();
    }
    queue_.push_back({NewId(), code});
}

void ExceptionQueue::Acknowledge(uint32_t id) {
    if (id == 0) return;
    if (id == overflowId_) overflowId_ = 0;
    if (id == resetId_) resetId_ = 0;
    if (id == pendingId_) {
        pendingAcked_ = true;
        if (pendingRead_) pendingId_ = 0;
    }
    auto it = std::find_if(queue_.begin(), queue_.end(), [id](const PendingException& e) { return e.id == id; });
    if (it != queue_.end()) queue_.erase(it);
}

void ExceptionQueue::HandpayInfoRead() {
    if (pendingId_ == 0) return;
    pendingRead_ = true;
    if (pendingAcked_) pendingId_ = 0;
}

std::vector<PendingException> ExceptionQueue::Pending() const {
    std::vector<PendingException> out;
    if (resetId_) out.push_back({resetId_, exc::kHandpayReset});
    if (pendingId_) out.push_back({pendingId_, exc::kHandpayPending});
    if (overflowId_) out.push_back({overflowId_, exc::kBufferOverflow});
    out.insert(out.end(), queue_.begin(), queue_.end());
    return out;
}

uint32_t ExceptionQueue::HandpayWaitingForRead() const { return pendingRead_ ? 0 : pendingId_; }

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
constexpr uint8_t kMagic[4] = {'S', 'A', 'S', 'Q'};
constexpr size_t kHeaderBytes = 4 + 1 + 4 * 4 + 1 + 1;
}  // namespace

std::vector<uint8_t> ExceptionQueue::Serialise() const {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    out.push_back(kFormatVersion);
    Put32(out, nextId_);
    Put32(out, overflowId_);
    Put32(out, resetId_);
    Put32(out, pendingId_);
    out.push_back(static_cast<uint8_t>((pendingAcked_ ? 1 : 0) | (pendingRead_ ? 2 : 0)));
    out.push_back(static_cast<uint8_t>(queue_.size()));
    for (const PendingException& e : queue_) {
        Put32(out, e.id);
        out.push_back(e.code);
    }
    return out;
}

std::optional<ExceptionQueue> ExceptionQueue::Restore(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<ExceptionQueue> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < kHeaderBytes || !std::equal(kMagic, kMagic + 4, bytes.begin()))
        return fail("not an exception queue");
    if (bytes[4] != kFormatVersion) return fail("exception queue of an unknown version");
    const uint8_t* p = bytes.data() + 5;
    ExceptionQueue q;
    q.nextId_ = Get32(p);
    q.overflowId_ = Get32(p + 4);
    q.resetId_ = Get32(p + 8);
    q.pendingId_ = Get32(p + 12);
    uint8_t flags = p[16];
    size_t count = p[17];
    if (flags > 3) return fail("exception queue with unknown flags");
    if (count > kCapacity) return fail("exception queue longer than its capacity");
    if (bytes.size() != kHeaderBytes + count * 5) return fail("exception queue of the wrong size");
    if (q.nextId_ == 0) return fail("exception queue with a zero id");
    q.pendingAcked_ = flags & 1;
    q.pendingRead_ = flags & 2;
    p += 18;
    for (size_t i = 0; i < count; ++i, p += 5) {
        PendingException e{Get32(p), p[4]};
        if (e.id == 0 || e.code == exc::kNone) return fail("exception queue with an empty entry");
        q.queue_.push_back(e);
    }
    return q;
}

void ExceptionReporter::Update(const ExceptionQueue& queue) {
    pending_ = queue.Pending();
    handpayId_ = queue.HandpayWaitingForRead();
    if (handpayId_ == 0) handpayRead_ = false;
    // Forget acknowledgements the machine has applied.
    for (auto it = acked_.begin(); it != acked_.end();) {
        bool present = std::any_of(pending_.begin(), pending_.end(),
                                   [&](const PendingException& e) { return e.id == it->first; });
        it = present ? std::next(it) : acked_.erase(it);
    }
    if (reported_ && std::none_of(pending_.begin(), pending_.end(),
                                  [&](const PendingException& e) { return e.id == reported_; }))
        reported_ = 0;
}

uint8_t ExceptionReporter::Next(Time now) {
    reported_ = 0;
    for (const PendingException& e : pending_) {
        auto acked = acked_.find(e.id);
        if (acked != acked_.end()) {
            bool repeats = e.id == handpayId_ && !handpayRead_;
            if (!repeats || now - acked->second < kHandpayRepeat) continue;
        }
        reported_ = e.id;
        return e.code;
    }
    return exc::kNone;
}

void ExceptionReporter::Acknowledged(Time now) {
    if (reported_ == 0) return;
    acked_[reported_] = now;
    feedback_.acknowledged.push_back(reported_);
    reported_ = 0;
}

void ExceptionReporter::HandpayInfoRead() {
    if (handpayId_ == 0 || handpayRead_) return;
    handpayRead_ = true;
    feedback_.handpayInfoRead = true;
}

ExceptionReporter::Feedback ExceptionReporter::TakeFeedback() {
    Feedback out = std::move(feedback_);
    feedback_ = {};
    return out;
}

void ExceptionReporter::Apply(const Feedback& feedback, ExceptionQueue& queue) {
    if (feedback.handpayInfoRead) queue.HandpayInfoRead();
    for (uint32_t id : feedback.acknowledged) queue.Acknowledge(id);
}

}  // namespace korvath::sas
