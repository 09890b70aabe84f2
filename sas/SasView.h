// What the link may read of the machine, published by the machine after
// each tick, and what the host asks of the machine, applied by the machine
// at the start of a tick. Plain data both ways.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "sas/ExceptionQueue.h"

namespace korvath::sas {

// SAS bill denomination codes (long poll 48): 00 is a bill of 1, 03 of 10,
// 07 of 100 (SAS's dollar names stand for face values in the machine's
// currency).
uint8_t BillDenominationCode(uint32_t faceValue);  // 0xFF for no such code

struct SasMeters {
    // Money in units of the accounting denomination (a tenth of the
    // currency unit, SAS denomination code 03).
    uint64_t coinIn = 0;              // total bet
    uint64_t coinOut = 0;             // total won to the credit meter
    uint64_t drop = 0;                // money into the cash box (bills)
    uint64_t jackpot = 0;             // hand-paid jackpots
    uint64_t cancelledCredits = 0;    // credits paid out (attendant payouts)
    uint64_t handpaidCancelled = 0;   // of which hand paid
    uint64_t creditsFromBills = 0;
    // Counts.
    uint64_t gamesPlayed = 0;
    uint64_t gamesWon = 0;
    uint64_t gamesLost = 0;
    uint64_t slotDoorOpened = 0;
    uint64_t powerResets = 0;
    uint64_t gamesSincePowerUp = 0;
    uint64_t gamesSinceDoorClosed = 0;
    // Bills by face value in whole units of the currency, and their value.
    std::vector<std::pair<uint32_t, uint64_t>> billsByFaceValue;  // face value, count
    uint64_t billsValue = 0;  // in whole currency units
    // Cashless transfers, in cents, and their counts.
    uint64_t aftCashableInCents = 0;
    uint64_t aftCashableInCount = 0;
    uint64_t aftCashableOutCents = 0;
    uint64_t aftCashableOutCount = 0;

    uint64_t BillCount(uint32_t faceValue) const;
};

struct SasHandpay {
    bool pending = false;
    bool resettable = true;      // the attendant's reset would be accepted now
    uint8_t progressiveGroup = 0;
    uint8_t level = 0x80;        // 0x80: cancelled credits
    uint64_t amountCents = 0;
    uint64_t partialPayCents = 0;
    uint8_t resetId = 0x00;      // 00: only the standard handpay reset
};

struct SasMachineInfo {
    std::string gameId = "KV";          // 2 ASCII
    std::string additionalId = "000";   // 3 ASCII
    uint8_t denominationCode = 0x06;    // the credit value (06: 1.00)
    uint8_t maxBet = 0;
    uint8_t progressiveGroup = 0;
    uint16_t gameOptions = 0;
    std::string paytableId = "000000";  // 6 ASCII
    std::string basePercentage = "0000";  // 4 ASCII, e.g. "9500" for 95.00%
    uint16_t gamesImplemented = 1;
    uint16_t gameSelected = 1;
};

struct SasLastBill {
    uint8_t countryCode = 0x00;
    uint32_t faceValue = 0;  // 0: none yet
    uint64_t count = 0;      // bills of that face value accepted
};

struct SasView {
    bool ready = false;          // false until the machine's first publication
    uint64_t tick = 0;           // the tick this was published after
    uint64_t commandsTaken = 0;  // commands the machine has taken so far
    SasMeters meters;
    uint64_t credit = 0;         // current credit in accounting units
    SasHandpay handpay;
    SasMachineInfo info;
    SasLastBill lastBill;
    bool playDisabled = false;
    bool billsDisabled = false;
    int64_t clockOffsetSeconds = 0;  // the host's clock minus the system clock
    ExceptionQueue exceptions;
};

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const DateTime&) const = default;
};
// Seconds since 1970-01-01 00:00:00 of a valid date and time, and back.
int64_t ToEpochSeconds(const DateTime& t);
DateTime FromEpochSeconds(int64_t seconds);
bool Valid(const DateTime& t);

enum class SasCommandKind : uint8_t {
    DisablePlay,       // 01
    EnablePlay,        // 02
    EnableBills,       // 06
    DisableBills,      // 07
    ResetHandpay,      // 94
    SetClock,          // 7F, addressed or broadcast
};

struct SasCommand {
    SasCommandKind kind;
    DateTime clock;                  // SetClock: the host's date and time
    int64_t clockOffsetSeconds = 0;  // SetClock: that, minus the system clock when it came
    bool operator==(const SasCommand&) const = default;
};

// Everything the link hands back to the machine since the last call.
struct SasFeedback {
    std::vector<SasCommand> commands;
    ExceptionReporter::Feedback exceptions;
};

}  // namespace korvath::sas
