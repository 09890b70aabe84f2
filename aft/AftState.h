// Cashless transfers (SAS advanced funds transfer, long polls 72, 73, 74):
// the codes, and the machine's record of them, plain data kept in the state
// file: the registration, the history of the last transfers, the current
// transfer, the lock and the cumulative transfer meters. Amounts are in
// cents, as SAS defines them, whatever the accounting denomination.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sas/SasView.h"

namespace korvath::aft {

namespace status {  // transfer status
constexpr uint8_t kFull = 0x00;
constexpr uint8_t kPartial = 0x01;
constexpr uint8_t kPending = 0x40;
constexpr uint8_t kIdNotUnique = 0x81;
constexpr uint8_t kNotValidFunction = 0x82;   // unsupported type, amount, index...
constexpr uint8_t kNotValidAmount = 0x83;     // non-BCD, zero, more than there is
constexpr uint8_t kOverLimit = 0x84;          // the transfer limit or the credit limit
constexpr uint8_t kNotWholeCredits = 0x85;    // not a multiple of the credit value
constexpr uint8_t kUnableNow = 0x87;          // in a game, disabled, a lockup, a handpay...
constexpr uint8_t kNotRegistered = 0x88;
constexpr uint8_t kKeyMismatch = 0x89;
constexpr uint8_t kAssetMismatch = 0x93;
constexpr uint8_t kIdNotValid = 0x95;
constexpr uint8_t kInProgress = 0xC0;         // another transfer is under way
constexpr uint8_t kUnsupportedCode = 0xC1;
constexpr uint8_t kNoInfo = 0xFF;
}  // namespace status

namespace code {  // transfer code of 72
constexpr uint8_t kFullOnly = 0x00;
constexpr uint8_t kPartialAllowed = 0x01;
constexpr uint8_t kCancel = 0x80;
constexpr uint8_t kInterrogate = 0xFF;
}  // namespace code

namespace type {
constexpr uint8_t kToMachine = 0x00;  // in-house, to the machine
constexpr uint8_t kToHost = 0x80;     // in-house, from the machine to the host
}  // namespace type

namespace reg {  // registration status of 73
constexpr uint8_t kReady = 0x00;
constexpr uint8_t kRegistered = 0x01;
constexpr uint8_t kNotRegistered = 0x80;
}  // namespace reg

namespace lock {  // game lock status of 74
constexpr uint8_t kLocked = 0x00;
constexpr uint8_t kPending = 0x40;
constexpr uint8_t kNotLocked = 0xFF;
}  // namespace lock

using Key = std::array<uint8_t, 20>;

struct AftRegistration {
    uint8_t status = reg::kNotRegistered;
    uint32_t asset = 0;
    Key key{};
    uint32_t posId = 0;
    bool operator==(const AftRegistration&) const = default;
};

// A transfer as the host asked for it.
struct AftTransfer {
    uint8_t code = code::kFullOnly;
    uint8_t type = type::kToMachine;
    uint64_t cashableCents = 0;
    uint64_t restrictedCents = 0;
    uint64_t nonRestrictedCents = 0;
    uint8_t flags = 0;
    uint32_t asset = 0;
    Key key{};
    std::string id;           // the transaction ID, 1 to 20 ASCII
    uint32_t expiration = 0;  // as the 4 BCD digits pairs read
    uint16_t poolId = 0;
    bool operator==(const AftTransfer&) const = default;
};

// A transfer as the answers and the history show it.
struct AftRecord {
    uint8_t position = 0;  // in the history, 0 when not in it
    uint8_t status = status::kNoInfo;
    uint8_t receiptStatus = 0xFF;  // no receipt requested
    AftTransfer transfer;          // cashableCents: what was moved
    sas::DateTime when;
    // The cumulative meters after it, in cents.
    uint64_t cumulativeCashable = 0, cumulativeRestricted = 0, cumulativeNonRestricted = 0;
    bool operator==(const AftRecord&) const = default;
};

struct AftLock {
    uint8_t status = lock::kNotLocked;
    uint8_t condition = 0;  // bit 0: to the machine, bit 1: to the host
    uint64_t untilMs = 0;   // on the machine's clock (AftFacts::nowMs)
    bool operator==(const AftLock&) const = default;
};

struct AftMeters {
    uint64_t inCents = 0, inCount = 0, outCents = 0, outCount = 0;
    bool operator==(const AftMeters&) const = default;
};

struct AftState {
    static constexpr size_t kHistory = 32;
    static constexpr uint8_t kFormatVersion = 2;  // 1: without hostCashoutAgain

    AftRegistration registration;
    std::vector<AftRecord> history;  // completed transfers, oldest first, at most kHistory
    uint8_t lastPosition = 0;        // the position of the newest, 1 to kHistory
    std::optional<AftRecord> current;  // the last transfer the machine decided
    AftLock lock;
    AftMeters meters;
    uint64_t hostCashoutUntilMs = 0;   // waiting for the host to take a cash-out, 0 if not
    // A cash-out to the host was under way when the machine last stopped
    // (asked of the host, or fallen back to the attendant and not yet
    // called): the first tick asks the host again, or calls the attendant.
    bool hostCashoutAgain = false;

    const AftRecord* Find(const std::string& id) const;
    const AftRecord* AtPosition(uint8_t position) const;
    // Adds a completed transfer at the next position and makes it current.
    void Record(AftRecord record);

    // The lock does not survive a restart: its time runs on the machine's
    // clock, which begins again with the program, and a host that locked a
    // machine that went away locks it again. A cash-out to the host under
    // way is kept as hostCashoutAgain, its wait begun again after the
    // restart. A record of version 1 reads as one without a cash-out.
    std::vector<uint8_t> Serialise() const;
    static std::optional<AftState> Restore(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    bool operator==(const AftState&) const = default;
};

// One transfer of the history on its own, for a store that keeps the
// history apart from the rest; a record that is cut short, overlong or of
// no history position reads as nothing.
std::vector<uint8_t> SerialiseRecord(const AftRecord& record);
std::optional<AftRecord> RestoreRecord(const std::vector<uint8_t>& bytes);

}  // namespace korvath::aft
