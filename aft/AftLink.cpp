#include "aft/AftLink.h"

namespace korvath::aft {

void AftLink::Publish(const AftView& view) {
    std::lock_guard lock(mutex_);
    published_ = view;
    published_.ready = true;
    ++publishedSeq_;
}

std::vector<AftRequest> AftLink::Take() {
    std::lock_guard lock(mutex_);
    std::vector<AftRequest> out = std::move(outbox_);
    outbox_.clear();
    return out;
}

void AftLink::Refresh() {
    {
        std::lock_guard lock(mutex_);
        if (publishedSeq_ == seenSeq_) return;
        seenSeq_ = publishedSeq_;
        view_ = published_;
    }
    if (pending_ && !Outstanding(pendingSeq_)) pending_.reset();
    if (registration_ && !Outstanding(registrationSeq_)) registration_.reset();
    if (lock_ && !Outstanding(lockSeq_)) lock_.reset();
}

void AftLink::Issue(AftRequest request) {
    std::lock_guard lock(mutex_);
    outbox_.push_back(std::move(request));
    ++issued_;
}

const AftRegistration& AftLink::Registration() const { return registration_ ? *registration_ : view_.state.registration; }

uint8_t AftLink::LockStatus() const { return lock_ ? *lock_ : view_.state.lock.status; }

std::optional<AftRecord> AftLink::Current() const {
    if (refusal_) return refusal_;
    if (pending_) return pending_;
    return view_.state.current;
}

std::optional<sas::Answer> AftLink::LongPoll(const std::vector<uint8_t>& poll, const sas::SasView&, sas::Time,
                                             int64_t hostSeconds) {
    Refresh();
    if (!view_.ready) return sas::Answer{{address_, 0x00}, true};
    switch (poll[1]) {
        case 0x72: return Transfer(poll, hostSeconds);
        case 0x73: return Register(poll);
        case 0x74: return Lock(poll);
        default: return std::nullopt;
    }
}

std::optional<sas::Answer> AftLink::Transfer(const std::vector<uint8_t>& poll, int64_t hostSeconds) {
    Request72 r = Decode72(poll);
    if (r.kind == Request72::Kind::Interrogate) {
        if (r.index == 0) return Done(Answer72(address_, Current()));
        const AftRecord* past = view_.state.AtPosition(r.index);
        return Done(Answer72(address_, past ? std::optional<AftRecord>(*past) : std::nullopt));
    }
    if (r.kind == Request72::Kind::Cancel) return Done(Answer72(address_, Current()));  // every transfer completes at the next tick

    AftRecord record;
    record.transfer = r.transfer;
    record.when = sas::FromEpochSeconds(hostSeconds);
    uint8_t result = r.status;
    if (r.kind == Request72::Kind::Transfer) {
        if (pending_) {
            if (pending_->transfer.id == r.transfer.id) return Done(Answer72(address_, pending_));
            result = status::kInProgress;
        } else {
            result = CheckTransfer(r.transfer, Registration(), view_.state, view_.facts);
        }
    }
    if (result == status::kFull || result == status::kPartial) {
        Issue({AftRequest::Kind::Transfer, r.transfer, {}, 0, 0});
        record.status = status::kPending;
        pending_ = record;
        pendingSeq_ = issued_;
        refusal_.reset();
        return Done(Answer72(address_, record));
    }
    record.status = result;
    // The refusal of a repeated ID or of a request beside one in progress
    // leaves the interrogation on the transfer it concerns.
    if (result != status::kIdNotUnique && result != status::kInProgress) refusal_ = record;
    return Done(Answer72(address_, record));
}

std::optional<sas::Answer> AftLink::Register(const std::vector<uint8_t>& poll) {
    std::optional<Request73> r = Decode73(poll);
    if (!r) return std::nullopt;
    const AftRegistration& now = Registration();
    if (r->read) return Done(Answer73(address_, now));
    AftRegistration next;
    switch (r->code) {
        case 0x00: next = {reg::kReady, r->asset, r->key, r->posId}; break;
        case 0x01:
            if (now.status == reg::kNotRegistered) return Done(Answer73(address_, now));  // initialise first
            next = {reg::kRegistered, r->asset, r->key, r->posId};
            break;
        case 0x80: next = AftRegistration{}; break;
        default: return Done(Answer73(address_, now));  // operator acknowledgement is not offered
    }
    if (next.status != reg::kNotRegistered && (r->asset == 0 || r->asset != view_.facts.asset))
        return Done(Answer73(address_, now));  // not this machine: nothing changes
    Issue({AftRequest::Kind::Register, {}, next, 0, 0});
    registration_ = next;
    registrationSeq_ = issued_;
    return Done(Answer73(address_, next));
}

std::optional<sas::Answer> AftLink::Lock(const std::vector<uint8_t>& poll) {
    std::optional<Request74> r = Decode74(poll);
    if (!r) return std::nullopt;
    if (r->lockCode == 0x00 && Registration().status == reg::kRegistered) {
        Issue({AftRequest::Kind::Lock, {}, {}, r->condition, r->timeoutMs});
        lock_ = LockStatus() == lock::kLocked ? lock::kLocked : lock::kPending;
        lockSeq_ = issued_;
    } else if (r->lockCode == 0x80) {
        Issue({AftRequest::Kind::CancelLock, {}, {}, 0, 0});
        lock_ = lock::kNotLocked;
        lockSeq_ = issued_;
    }
    return Done(Answer74(address_, StatusOf(view_.state, Registration(), LockStatus(), view_.facts)));
}

}  // namespace korvath::aft
