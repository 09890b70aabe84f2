// The audit of the cabinet: meters that never wrap, the log of significant
// events and the machine's identity, kept in the state file beside the
// machine and as safe as the credit. The game never reads any of it: the
// auditor watches what each tick did to the machine (Auditor.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audit/Recall.h"
#include "core/Ids.h"

namespace korvath {

// ---- meters ---------------------------------------------------------------
// Money meters are in tenths of the currency unit, as the machine's money;
// the double-up, bonus, free-game and super-win amounts are in credits.
#define KORVATH_METERS(X)        \
    X(games_played)              \
    X(free_games_played)         \
    X(coin_in)                   \
    X(coin_out)                  \
    X(bills_in_count)            \
    X(bills_in_money)            \
    X(test_bills_count)          \
    X(test_bills_money)          \
    X(attendant_payouts_count)   \
    X(attendant_payouts_money)   \
    X(money_discarded)           \
    X(double_up_rounds)          \
    X(double_up_won)             \
    X(double_up_lost)            \
    X(double_up_drawn)           \
    X(double_up_wagered)         \
    X(double_up_paid)            \
    X(bonus_games)               \
    X(bonus_won)                 \
    X(free_game_series)          \
    X(free_games_won)            \
    X(super_wins)                \
    X(super_win_paid)            \
    X(power_ups)                 \
    X(restores)                  \
    X(state_faults)              \
    X(service_opens)             \
    X(audit_opens)               \
    X(period_resets)

enum class Meter : uint8_t {
#define KORVATH_METER_ENUM(name) name,
    KORVATH_METERS(KORVATH_METER_ENUM)
#undef KORVATH_METER_ENUM
};
inline constexpr int kMeterCount = 0
#define KORVATH_METER_COUNT(name) +1
    KORVATH_METERS(KORVATH_METER_COUNT)
#undef KORVATH_METER_COUNT
    ;

// The name of a meter as the tool and its JSON use it ("free_games_played").
const char* MeterName(Meter meter);
// The meter in words, as the audit screens show it ("Free games played"; at
// most 24 characters).
const char* MeterLabel(Meter meter);
// Whether the meter counts money (tenths of the currency unit).
bool IsMoneyMeter(Meter meter);

struct MeterSet {
    std::array<uint64_t, kMeterCount> Values{};
    uint64_t& operator[](Meter m) { return Values[static_cast<size_t>(m)]; }
    uint64_t operator[](Meter m) const { return Values[static_cast<size_t>(m)]; }
    bool operator==(const MeterSet&) const = default;
};

// ---- event log ----------------------------------------------------------------
#define KORVATH_EVENTS(X)                                                         \
    X(power_up, 1)          /* the program started; Text: its version */           \
    X(state_restored, 2)    /* Amount: the saved state's sequence; Text: the slot */ \
    X(state_damaged, 3)     /* the state file had no usable slot; Text: the file kept */ \
    X(meters_started, 4)    /* a state file of the earlier format: meters from 0 */ \
    X(comb_built, 5)        /* comb.tab was built and written */                   \
    X(comb_loaded, 6)       /* comb.tab was read */                                \
    X(bill, 7)              /* Amount: money; in the bill log (older files: here) */ \
    X(test_bill, 8)         /* Amount: money; in the bill log (older files: here) */ \
    X(attendant_payout, 9)  /* Amount: money */                                    \
    X(service_opened, 10)                                                          \
    X(audit_opened, 11)                                                            \
    X(audit_closed, 12)                                                            \
    X(period_reset, 13)     /* the period meters before it follow in the log */    \
    X(save_failed, 14)      /* Text: the reason */                                 \
    X(saving_again, 15)                                                            \
    X(credit_cleared, 16)   /* Amount: money */                                    \
    X(period_meter, 17)     /* one period meter before a reset; Text: its name */ \
    X(ram_clear, 18)        /* the attendant cleared the memory; Amount: the credit cleared; Text: the lockup */ \
    X(meter_error, 19)      /* the self-audit failed; Amount: the money imbalance; Text: the reason */ \
    X(meter_figure, 20)     /* one figure of a meter error, after it; Text: its name; Amount: its value */

enum class EventCode : uint16_t {
#define KORVATH_EVENT_ENUM(name, code) name = code,
    KORVATH_EVENTS(KORVATH_EVENT_ENUM)
#undef KORVATH_EVENT_ENUM
};

// The code's name as the tool's JSON writes it ("bill"); "unknown" for a
// number that is none.
const char* EventName(EventCode code);
bool IsEventCode(uint16_t code);

struct AuditEvent {
    uint64_t Seq = 0;     // from 1, never repeated
    int64_t Time = 0;     // UTC, seconds since 1970
    uint64_t Game = 0;    // the number of the last game (the lifetime spins)
    EventCode Code = EventCode::power_up;
    int64_t Amount = 0;   // where one applies, else 0
    std::string Text;     // where one applies (at most kEventTextSize bytes)
    bool operator==(const AuditEvent&) const = default;
};
inline constexpr size_t kEventTextSize = 40;
inline constexpr size_t kEventLogSize = 1000;  // the events kept, the newest

// ---- bill log -----------------------------------------------------------------
// Every bill credited, in a log of its own so that a busy day's bills do not
// push the other events out of the event log: an AuditEvent with its own
// sequence (Seq from 1), the time, the game number, the code bill or
// test_bill and the money in Amount; no text.
inline constexpr size_t kBillLogSize = 200;  // the bills kept, the newest

// ---- identity -----------------------------------------------------------------
struct MachineIdentity {
    std::string Version;        // the program's version
    std::string Commit;         // the git commit it was built from
    std::string CombSha256;     // of comb.tab, hex
    std::string ProgramSha256;  // of the program file, hex
    std::string AssetsSha256;   // over the assets folder, hex
    std::string StatePath;      // the state file
    bool TestMode = false;
    int64_t PowerUpTime = 0;    // UTC seconds of the last power-up
    bool operator==(const MachineIdentity&) const = default;
};

// ---- lockups -----------------------------------------------------------------
// A locked machine plays no game and takes no bill until the cause is gone:
// a save that fails lifts by itself when a save succeeds again; the others
// are saved with the audit and only the attendant's RAM clear lifts them.
enum class Lockup : uint8_t {
    none = 0,
    memory = 1,  // the state file held no usable state
    meters = 2,  // the meters disagree with the machine's counters
};
inline constexpr uint8_t kLockupLast = 2;
inline constexpr size_t kLockupTextSize = 400;  // of the reason kept with a lockup

// ---- the whole audit -------------------------------------------------------------
struct Audit {
    MeterSet Lifetime;
    MeterSet Period;
    std::vector<AuditEvent> Events;  // oldest first, at most kEventLogSize
    uint64_t LastEventSeq = 0;       // the newest event's Seq (kept when it leaves the log)
    std::vector<AuditEvent> Bills;   // the bill log, oldest first, at most kBillLogSize
    uint64_t LastBillSeq = 0;        // the newest bill's Seq (kept when it leaves the log)
    MachineIdentity Identity;

    // The machine's money counters when the meters began: the start values
    // on a new machine, what a state file of the earlier format held.
    int32_t StartCredit = 0;
    int32_t StartTotalIn = kStartTotalIn;
    int32_t StartTotalOut = kStartTotalOut;

    // What the auditor remembers between ticks.
    int32_t BonusWinBefore = 0;  // Win when the bonus game began
    int32_t DoubleUpStake = 0;   // Win risked in the running double-up round

    // The lockup the machine is in, with its reason (at most kLockupTextSize
    // bytes); none with an empty text when it plays.
    Lockup Locked = Lockup::none;
    std::string LockupText;

    // The last games, with the one in progress (Recall.h).
    Recall GameRecall;

    // Adds an event with the next sequence number; the oldest leaves the
    // log when it is full.
    void Log(int64_t time, EventCode code, int64_t amount = 0, std::string text = {});
    // Adds a bill of `money` (a test bill when `test`) to the bill log with
    // the next bill number; the oldest leaves the log when it is full.
    void LogBill(int64_t time, bool test, int64_t money);
    // Adds `by` to a meter in both sets.
    void Count(Meter meter, uint64_t by = 1);
    // The number of the last game: the spins so far.
    uint64_t GameNumber() const;
    // Resets the period meters; the reset and the values before it are
    // logged.
    void ResetPeriod(int64_t time);

    bool operator==(const Audit&) const = default;
};

}  // namespace korvath
