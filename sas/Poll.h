// The shapes of the messages on the line: which long polls the machine
// knows, how long each one is and whether it carries a CRC; and the
// exception codes it reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath::sas {

enum class PollForm : uint8_t {
    Read,      // address, command: no data, no CRC
    Fixed,     // address, command, dataBytes of data, CRC
    Variable,  // address, command, length byte, that many bytes, CRC
};

struct PollShape {
    PollForm form;
    uint8_t dataBytes;  // Fixed only
};

// The shape of a long poll the machine knows, or nothing for any other
// command (which it never answers).
std::optional<PollShape> ShapeOf(uint8_t command);

// The whole length of a long poll, address to CRC, once its first
// `have` bytes are known (the length byte of a variable poll is the third);
// 0 while that cannot be said yet.
size_t PollLength(const PollShape& shape, const uint8_t* head, size_t have);

// The largest message of any shape: a variable poll with a length of 255.
constexpr size_t kMaxPollBytes = 3 + 255 + 2;

// The general poll of an address (1 to 127) is 0x80 | address; 0 is the
// broadcast address, for long poll 7F only.
constexpr uint8_t kGeneralPollBit = 0x80;
constexpr uint8_t kBroadcastAddress = 0x00;

namespace exc {
constexpr uint8_t kNone = 0x00;
constexpr uint8_t kAcPowerApplied = 0x17;
constexpr uint8_t kAcPowerLost = 0x18;
constexpr uint8_t kGeneralTilt = 0x20;
constexpr uint8_t kCmosRamErrorNoRecovery = 0x32;
constexpr uint8_t kEpromErrorVersionChanged = 0x36;
constexpr uint8_t kMemoryErrorReset = 0x3A;
constexpr uint8_t kOperatorChangedOptions = 0x3C;
constexpr uint8_t kBill10Accepted = 0x49;
constexpr uint8_t kBill100Accepted = 0x4C;
constexpr uint8_t kHandpayPending = 0x51;
constexpr uint8_t kHandpayReset = 0x52;
constexpr uint8_t kHandpayCancelled = 0x55;
constexpr uint8_t kAftTransferComplete = 0x69;
constexpr uint8_t kAftHostCashoutRequest = 0x6A;
constexpr uint8_t kAftRegistrationRequest = 0x6C;
constexpr uint8_t kAftRegistrationAcknowledged = 0x6D;
constexpr uint8_t kAftRegistrationCancelled = 0x6E;
constexpr uint8_t kGameLocked = 0x6F;
constexpr uint8_t kBufferOverflow = 0x70;
constexpr uint8_t kSoftMetersReset = 0x7A;
constexpr uint8_t kPeriodMetersReset = 0x7B;
constexpr uint8_t kGameStarted = 0x7E;
constexpr uint8_t kGameEnded = 0x7F;
constexpr uint8_t kAuditEntered = 0x82;
constexpr uint8_t kAuditExited = 0x83;
constexpr uint8_t kServiceEntered = 0x84;
constexpr uint8_t kServiceExited = 0x85;
constexpr uint8_t kRecallDisplayed = 0x8A;
}  // namespace exc

}  // namespace korvath::sas
