// Long polls 72, 73 and 74 read from their bytes and their answers
// written. Every length byte is checked against the frame: a field that
// would run past it, an ID of more than 20 bytes or a digit that is not BCD
// is refused with its status, never read beyond the message.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "aft/AftMachine.h"
#include "aft/AftState.h"

namespace korvath::aft {

struct Request72 {
    enum class Kind : uint8_t { Transfer, Interrogate, Cancel, Refused };
    Kind kind = Kind::Refused;
    uint8_t index = 0;           // Interrogate
    uint8_t status = 0;          // Refused: why
    AftTransfer transfer;        // as far as it could be read
    uint32_t lockTimeoutMs = 0;
};
// poll: the whole frame, address to CRC.
Request72 Decode72(const std::vector<uint8_t>& poll);

struct Request73 {
    bool read = false;  // 73 01 FF
    uint8_t code = 0xFF;
    uint32_t asset = 0;
    Key key{};
    uint32_t posId = 0;
};
std::optional<Request73> Decode73(const std::vector<uint8_t>& poll);

struct Request74 {
    uint8_t lockCode = 0xFF;  // 00 lock, 80 cancel, FF status
    uint8_t condition = 0;
    uint32_t timeoutMs = 0;
};
std::optional<Request74> Decode74(const std::vector<uint8_t>& poll);

// a 72 ... [C] for a record; a 72 02 00 FF [C] for none.
std::vector<uint8_t> Answer72(uint8_t address, const std::optional<AftRecord>& record);
std::vector<uint8_t> Answer73(uint8_t address, const AftRegistration& registration);

struct Status74 {
    uint32_t asset = 0;
    uint8_t lockStatus = lock::kNotLocked;
    uint8_t availableTransfers = 0;
    uint8_t hostCashoutStatus = 0;
    uint8_t aftStatus = 0;
    uint64_t cashableCents = 0;
    uint64_t transferLimitCents = 0;
};
Status74 StatusOf(const AftState& state, const AftRegistration& registration, uint8_t lockStatus, const AftFacts& facts);
std::vector<uint8_t> Answer74(uint8_t address, const Status74& s);

}  // namespace korvath::aft
