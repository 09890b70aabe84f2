#include "aft/AftMachine.h"

#include <cstdio>

#include "sas/Poll.h"

namespace korvath::aft {

std::string StatusText(uint8_t s) {
    switch (s) {
        case status::kFull: return "full transfer successful";
        case status::kPartial: return "partial transfer successful";
        case status::kPending: return "transfer pending";
        case status::kIdNotUnique: return "transaction ID not unique";
        case status::kNotValidFunction: return "not a valid transfer function";
        case status::kNotValidAmount: return "not a valid transfer amount";
        case status::kOverLimit: return "amount over the transfer or credit limit";
        case status::kNotWholeCredits: return "amount not a whole number of credits";
        case status::kUnableNow: return "machine unable to transfer now";
        case status::kNotRegistered: return "machine not registered";
        case status::kKeyMismatch: return "registration key does not match";
        case status::kAssetMismatch: return "asset number zero or does not match";
        case status::kIdNotValid: return "transaction ID not valid";
        case status::kInProgress: return "another transfer in progress";
        case status::kUnsupportedCode: return "unsupported transfer code";
        case status::kNoInfo: return "no transfer information";
        default: return "status " + std::to_string(s);
    }
}

uint8_t CheckTransfer(const AftTransfer& t, const AftRegistration& registration, const AftState& state,
                      const AftFacts& facts, uint64_t* moved) {
    if (t.code != code::kFullOnly && t.code != code::kPartialAllowed) return status::kUnsupportedCode;
    if (t.id.empty() || t.id.size() > 20) return status::kIdNotValid;
    for (char c : t.id)
        if (c < 0x20 || c > 0x7E) return status::kIdNotValid;
    if (t.type != type::kToMachine && t.type != type::kToHost) return status::kNotValidFunction;
    if (t.restrictedCents != 0 || t.nonRestrictedCents != 0) return status::kNotValidFunction;
    if (state.Find(t.id)) return status::kIdNotUnique;
    if (registration.status != reg::kRegistered) return status::kNotRegistered;
    if (t.asset == 0 || t.asset != facts.asset || t.asset != registration.asset) return status::kAssetMismatch;
    if (t.key != registration.key) return status::kKeyMismatch;
    if (!facts.canTransfer || facts.creditValueCents == 0) return status::kUnableNow;
    const uint64_t amount = t.cashableCents;
    if (amount == 0) return status::kNotValidAmount;
    if (amount % facts.creditValueCents != 0) return status::kNotWholeCredits;
    if (amount > facts.transferLimitCents) return status::kOverLimit;
    uint64_t move = amount;
    uint8_t result = status::kFull;
    if (t.type == type::kToMachine) {
        if (facts.creditCents > facts.creditLimitCents || amount > facts.creditLimitCents - facts.creditCents)
            return status::kOverLimit;
    } else {
        if (facts.creditCents == 0) return status::kNotValidAmount;
        if (amount > facts.creditCents) {
            if (t.code == code::kFullOnly) return status::kNotValidAmount;
            move = facts.creditCents - facts.creditCents % facts.creditValueCents;
            result = status::kPartial;
        }
    }
    if (moved) *moved = move;
    return result;
}

namespace {

std::string Money(uint64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%02llu", static_cast<unsigned long long>(cents / 100),
                  static_cast<unsigned long long>(cents % 100));
    return text;
}

void Unlock(AftState& state) { state.lock = AftLock{}; }

}  // namespace

AftEffect AftApply(AftState& state, const AftRequest& request, const AftFacts& facts) {
    AftEffect effect;
    switch (request.kind) {
        case AftRequest::Kind::Transfer: {
            const AftTransfer& t = request.transfer;
            uint64_t moved = 0;
            uint8_t result = CheckTransfer(t, state.registration, state, facts, &moved);
            AftRecord record;
            record.status = result;
            record.transfer = t;
            record.when = facts.hostNow;
            if (result != status::kFull && result != status::kPartial) {
                // The host was told "pending": its interrogation must find the
                // refusal. A repeated ID keeps the transfer it names current.
                if (result != status::kIdNotUnique) {
                    record.cumulativeCashable = t.type == type::kToHost ? state.meters.outCents : state.meters.inCents;
                    state.current = record;
                }
                effect.events.push_back("AFT transfer " + t.id + " refused: " + StatusText(result));
                return effect;
            }
            record.transfer.cashableCents = moved;
            if (t.type == type::kToMachine) {
                state.meters.inCents += moved;
                ++state.meters.inCount;
                record.cumulativeCashable = state.meters.inCents;
                effect.creditChangeCents = static_cast<int64_t>(moved);
                effect.events.push_back("AFT transfer " + t.id + ": " + Money(moved) + " in from the host");
            } else {
                state.meters.outCents += moved;
                ++state.meters.outCount;
                record.cumulativeCashable = state.meters.outCents;
                effect.creditChangeCents = -static_cast<int64_t>(moved);
                effect.events.push_back("AFT transfer " + t.id + ": " + Money(moved) + " out to the host");
                state.hostCashoutUntilMs = 0;
                state.hostCashoutAgain = false;
            }
            state.Record(record);
            Unlock(state);  // a lock ends with the transfer
            effect.transfer = state.current;
            effect.exceptions.push_back(sas::exc::kAftTransferComplete);
            return effect;
        }
        case AftRequest::Kind::Register: {
            const AftRegistration& r = request.registration;
            if (r.status != reg::kNotRegistered && r.asset != facts.asset) return effect;
            if (r.status == reg::kRegistered && state.registration.status == reg::kNotRegistered) return effect;
            state.registration = r;
            if (r.status == reg::kRegistered) {
                effect.exceptions.push_back(sas::exc::kAftRegistrationAcknowledged);
                effect.events.push_back("AFT registered, POS ID " + std::to_string(r.posId));
            } else if (r.status == reg::kNotRegistered) {
                state.registration = AftRegistration{};
                effect.exceptions.push_back(sas::exc::kAftRegistrationCancelled);
                effect.events.push_back("AFT registration cancelled");
                Unlock(state);
            } else {
                effect.events.push_back("AFT registration initialised");
            }
            return effect;
        }
        case AftRequest::Kind::Lock:
            if (state.registration.status != reg::kRegistered) return effect;
            state.lock.condition = request.lockCondition;
            state.lock.untilMs = facts.nowMs + request.lockTimeoutMs;
            if (facts.canTransfer) {
                if (state.lock.status != lock::kLocked) effect.exceptions.push_back(sas::exc::kGameLocked);
                state.lock.status = lock::kLocked;
                effect.events.push_back("AFT lock");
            } else {
                state.lock.status = lock::kPending;
            }
            return effect;
        case AftRequest::Kind::CancelLock:
            if (state.lock.status != lock::kNotLocked) effect.events.push_back("AFT lock cancelled");
            Unlock(state);
            return effect;
    }
    return effect;
}

AftEffect AftAdvance(AftState& state, const AftFacts& facts) {
    AftEffect effect;
    if (state.hostCashoutAgain) {
        // The machine stopped while a cash-out to the host was under way:
        // the host is asked again, with the whole wait, where it still may
        // take the credit; else the attendant is called.
        state.hostCashoutAgain = false;
        if (facts.creditCents > 0 && facts.canTransfer && facts.hostCashoutEnabled &&
            state.registration.status == reg::kRegistered) {
            state.hostCashoutUntilMs = facts.nowMs + kHostCashoutWaitMs;
            effect.exceptions.push_back(sas::exc::kAftHostCashoutRequest);
            effect.events.push_back("AFT cash-out to the host asked again after a restart");
        } else if (facts.creditCents > 0) {
            effect.hostCashoutFellBack = true;
            effect.events.push_back("AFT cash-out after a restart: attendant called");
        }
    }
    if (state.lock.status != lock::kNotLocked && facts.nowMs >= state.lock.untilMs) {
        Unlock(state);
        effect.events.push_back("AFT lock timed out");
    } else if (state.lock.status == lock::kPending && facts.canTransfer) {
        state.lock.status = lock::kLocked;
        effect.exceptions.push_back(sas::exc::kGameLocked);
        effect.events.push_back("AFT lock");
    }
    if (state.hostCashoutUntilMs != 0 && facts.nowMs >= state.hostCashoutUntilMs) {
        state.hostCashoutUntilMs = 0;
        effect.hostCashoutFellBack = true;
        effect.events.push_back("AFT cash-out not taken by the host: attendant called");
    }
    return effect;
}

bool AftRequestHostCashout(AftState& state, const AftFacts& facts, AftEffect& effect) {
    if (!facts.hostCashoutEnabled || state.registration.status != reg::kRegistered || facts.creditCents == 0)
        return false;
    if (state.hostCashoutUntilMs == 0) {
        state.hostCashoutUntilMs = facts.nowMs + kHostCashoutWaitMs;
        effect.exceptions.push_back(sas::exc::kAftHostCashoutRequest);
        effect.events.push_back("AFT cash-out to the host requested");
    }
    return true;
}

}  // namespace korvath::aft
