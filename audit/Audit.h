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
    X(meter_figure, 20)     /* one figure of a meter error, after it; Text: its name; Amount: its value */ \
    X(bill_refused, 21)     /* a bill the machine could not take; Amount: money; Text: why */ \
    X(floor_play_off, 40)   /* the floor system disabled play */                   \
    X(floor_play_on, 41)    /* the floor system enabled play again */              \
    X(floor_bills_off, 42)  /* the floor system turned the bill acceptor off */    \
    X(floor_bills_on, 43)   /* the floor system turned the bill acceptor on */     \
    X(floor_handpay_reset, 44) /* the floor system paid the payout call; Amount: money */ \
    X(floor_clock_set, 45)  /* the floor system set the clock; Amount: the offset in seconds */ \
    X(floor_bill_refused, 46) /* a bill while the floor system keeps the acceptor off; Amount: money */ \
    X(aft_in, 47)           /* a cashless transfer onto the machine; Amount: money; Text: its ID */ \
    X(aft_out, 48)          /* a cashless transfer to the host; Amount: money; Text: its ID */ \
    X(aft_note, 49)         /* the cashless link: a registration, a lock, a refusal; Text: what */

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

// ---- the floor link ---------------------------------------------------------------
// One cashless transfer of the history: its number (from 1, never
// repeated) and the link's bytes of it.
struct FloorTransfer {
    uint64_t Seq = 0;
    std::string Record;
    bool operator==(const FloorTransfer&) const = default;
};

// What the floor link keeps with the machine, saved with the tick that
// changed it: the exceptions the host has not acknowledged yet (the link's
// own bytes), what the host turned off, the host's clock and the settings of
// the last start.
struct FloorLinkState {
    std::string Exceptions;     // the exception queue's bytes; empty: none kept yet
    bool PlayDisabled = false;  // the host disabled play
    bool BillsDisabled = false; // the host turned the bill acceptor off
    int64_t ClockOffset = 0;    // seconds the host's clock is ahead of the system clock
    std::string Settings;       // the link's settings at the last start, one line
    bool InGame = false;        // a paid game has started and is not over yet
    uint64_t GameCoinOut = 0;   // the lifetime coin_out when that game started
    uint64_t GamesWon = 0;      // paid games over, with a win and without
    uint64_t GamesLost = 0;
    uint32_t LastBillFace = 0;  // the face value of the last bill, 0 before the first
    // The link as the machine last saw it, for the audit screens and
    // korvath-audit: its port and address, the framing in use (0 the port is
    // not open, 1 bytes, 2 uart), whether the host polls it, the host's
    // time of its last poll (0 never) and the host's commands so far.
    std::string Port;
    uint8_t Address = 0;
    uint8_t Framing = 0;
    bool Up = false;
    int64_t LastPoll = 0;
    uint64_t HostCommands = 0;
    // Cashless transfers (when on): the transfer record without its
    // history (the link's own bytes; empty: never on), the number of the
    // newest transfer in the history, and the history itself, newest last
    // (records of the transfer ring after the slots, not in the slot).
    std::string Aft;
    uint64_t AftSeq = 0;
    std::vector<FloorTransfer> AftHistory;
    // The transfers' meters, in tenths of the currency unit as the money
    // meters; they begin again with the others at a RAM clear.
    uint64_t AftInMoney = 0, AftInCount = 0, AftOutMoney = 0, AftOutCount = 0;
    // The registration as the screens and the tool show it (SAS 73 status:
    // 00 ready, 01 registered, 80 not registered) and its POS ID.
    uint8_t AftRegistration = 0x80;
    uint32_t AftPosId = 0;
    // The money transfers moved onto the machine, less what they took off.
    int64_t AftNetIn() const { return static_cast<int64_t>(AftInMoney) - static_cast<int64_t>(AftOutMoney); }
    bool operator==(const FloorLinkState&) const = default;
};
inline constexpr size_t kFloorTransferRecordMax = 128;  // of a transfer's bytes
inline constexpr size_t kFloorAftSize = 256;            // of the transfer record without its history
inline constexpr size_t kFloorTransfersKept = 32;
inline constexpr size_t kFloorExceptionsSize = 1024;
inline constexpr size_t kFloorSettingsSize = 200;
inline constexpr size_t kFloorPortSize = 128;  // of the port as the screens show it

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

    // The wins of the free-game series running now (money): on the credit,
    // but not counted in coin_out, because the series' end takes them back
    // to offer them as one win for the double-up (counted when that win is
    // collected). Part of the money identity; 0 outside a series.
    uint64_t HeldWin = 0;

    // The lockup the machine is in, with its reason (at most kLockupTextSize
    // bytes); none with an empty text when it plays.
    Lockup Locked = Lockup::none;
    std::string LockupText;

    // The last games, with the one in progress (Recall.h).
    Recall GameRecall;

    FloorLinkState Floor;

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

// ---- cashless transfers in the recall ----------------------------------------------
// A cashless transfer as the game recall shows it, read from its event in the
// log (aft_in or aft_out), which carries the number of the last game before it:
// transfers happen only while no game runs, so an event of game N lies
// between game N and game N + 1.
struct RecallTransfer {
    uint64_t Seq = 0;     // the event's
    int64_t Time = 0;     // UTC seconds
    bool In = true;       // onto the machine; false: to the host
    int64_t Money = 0;    // tenths of the currency unit
    std::string Id;       // the transaction ID
    bool operator==(const RecallTransfer&) const = default;
};

struct GameTransfers {
    std::vector<RecallTransfer> Before;  // since the game before it, oldest first
    std::vector<RecallTransfer> After;   // up to the next game (none while it runs)
    bool Empty() const { return Before.empty() && After.empty(); }
    bool operator==(const GameTransfers&) const = default;
};

// The transfers of the log around game g. Events before the log's last RAM
// clear belong to no recalled game (the clear begins the game numbers again),
// and a transfer that has left the log is not found.
GameTransfers TransfersAround(const std::vector<AuditEvent>& events, const RecallGame& g);

}  // namespace korvath
