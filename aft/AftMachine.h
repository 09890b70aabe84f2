// What the machine does with the host's transfer requests, at the start of
// a tick, on its own AftState: every check again against the credit of
// that moment, then the money, the meters, the history entry, the
// exception and the event together, to be saved with the tick. The link
// uses the same checks to answer at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aft/AftState.h"

namespace korvath::aft {

// What the machine is, at the moment of a check.
struct AftFacts {
    uint32_t asset = 0;
    uint64_t creditCents = 0;
    uint64_t creditLimitCents = 0;    // the game's credit limit
    uint64_t transferLimitCents = 0;  // aft_transfer_limit
    uint64_t creditValueCents = 100;  // an amount must be a multiple of it
    bool canTransfer = false;         // idle: no game, not disabled, no lockup, handpay or screen
    bool hostCashoutEnabled = false;  // aft_host_cashout
    sas::DateTime hostNow;            // the host's clock (system clock plus the link's offset)
    uint64_t nowMs = 0;               // the machine's clock (ms), of the lock and the cash-out's wait
};

struct AftRequest {
    enum class Kind : uint8_t { Transfer, Register, Lock, CancelLock };
    Kind kind = Kind::Transfer;
    AftTransfer transfer;          // Transfer
    AftRegistration registration;  // Register: the registration asked for
    uint8_t lockCondition = 0;     // Lock
    uint32_t lockTimeoutMs = 0;    // Lock
    bool operator==(const AftRequest&) const = default;
};

// What a request did, for the tick to apply beside the state: the credit
// change, the exceptions to post to the floor link's queue, the events to
// log, the transfer for the meters and the recall.
struct AftEffect {
    int64_t creditChangeCents = 0;
    std::vector<uint8_t> exceptions;
    std::vector<std::string> events;
    std::optional<AftRecord> transfer;  // a completed transfer
    bool hostCashoutFellBack = false;   // the host did not take the cash-out: call the attendant
};

// The status a transfer request would get now (kFull or kPartial: it may
// go ahead, moving *moved cents).
uint8_t CheckTransfer(const AftTransfer& t, const AftRegistration& registration, const AftState& state,
                      const AftFacts& facts, uint64_t* moved = nullptr);

AftEffect AftApply(AftState& state, const AftRequest& request, const AftFacts& facts);
// Every tick: grants a pending lock once the machine is idle, ends a lock
// at its timeout, falls back from a cash-out the host did not take; on the
// first tick after a restart in the middle of a cash-out to the host, asks
// the host again (6A, the whole wait) or, where it no longer can, calls the
// attendant.
AftEffect AftAdvance(AftState& state, const AftFacts& facts);

// How long the host has to take a cash-out before the attendant is called.
constexpr uint64_t kHostCashoutWaitMs = 10000;
// The payout key with aft_host_cashout on: true when the host is asked to
// take the credit (exception 6A); false: call the attendant as without.
bool AftRequestHostCashout(AftState& state, const AftFacts& facts, AftEffect& effect);

std::string StatusText(uint8_t status);

}  // namespace korvath::aft
