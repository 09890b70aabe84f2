// The machine's side of the floor link, on the machine's thread. The link's
// own thread (sas/LinkThread) answers the host from the view published here
// after each tick; here the host's commands are applied at the start of a
// tick, what the tick did is posted as exceptions into the queue that is
// saved with the machine, and the view is published after the save.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aft/AftConfig.h"
#include "aft/AftLink.h"
#include "audit/Audit.h"
#include "audit/TickEvents.h"
#include "core/Machine.h"
#include "core/Platform.h"
#include "sas/LinkThread.h"

namespace korvath {

// SAS exception codes the machine posts.
namespace floorcode {
inline constexpr uint8_t kGeneralTilt = 0x20;
inline constexpr uint8_t kPowerApplied = 0x17;
inline constexpr uint8_t kPowerLost = 0x18;
inline constexpr uint8_t kRamErrorNoRecovery = 0x32;
inline constexpr uint8_t kProgramChanged = 0x36;
inline constexpr uint8_t kMemoryErrorReset = 0x3A;
inline constexpr uint8_t kOptionsChanged = 0x3C;
inline constexpr uint8_t kBill10 = 0x49;
inline constexpr uint8_t kBill100 = 0x4C;
inline constexpr uint8_t kHandpayPending = 0x51;
inline constexpr uint8_t kHandpayReset = 0x52;
inline constexpr uint8_t kHandpayCancelled = 0x55;
inline constexpr uint8_t kSoftMetersReset = 0x7A;
inline constexpr uint8_t kPeriodReset = 0x7B;
inline constexpr uint8_t kGameStarted = 0x7E;
inline constexpr uint8_t kGameEnded = 0x7F;
inline constexpr uint8_t kAuditEntered = 0x82;
inline constexpr uint8_t kAuditExited = 0x83;
inline constexpr uint8_t kServiceEntered = 0x84;
inline constexpr uint8_t kServiceExited = 0x85;
inline constexpr uint8_t kRecallShown = 0x8A;
}  // namespace floorcode

// The game's credit limit in cents: a credit over it is cleared, so no
// transfer may lift the credit above it.
inline constexpr uint64_t kFloorCreditLimitCents = 100000000;

struct FloorLinkSetup {
    sas::SasConfig Config;
    aft::AftConfig Aft;  // cashless transfers: off unless enabled
    sas::RomSignature Rom;
    std::function<int64_t()> WallClock;  // the system clock, UTC seconds; the real one when empty
    // The machine's clock of a transfer lock's timeout and of the wait for
    // the host to take a cash-out, in milliseconds: a monotonic clock where
    // the machine runs in real time (the window, the kiosk, --realtime);
    // when empty, the ticks' time (27 ms a tick), as the headless runner's
    // ticks are not paced and its runs must come out the same every time.
    std::function<int64_t()> MachineClockMs;
};

class FloorLink {
public:
    explicit FloorLink(FloorLinkSetup setup);
    ~FloorLink();
    FloorLink(const FloorLink&) = delete;
    FloorLink& operator=(const FloorLink&) = delete;

    const sas::SasConfig& Config() const { return setup_.Config; }

    // Once at start-up, with the restored audit, before its first save:
    // power applied, and what changed since the last start (the program,
    // the link's settings, a damaged state file). Starts the link's thread.
    void PowerUp(Audit& a, const MachineIdentity& previous, const MachineIdentity& now, bool damaged);
    // At a clean stop, before the last save: power lost.
    void PowerDown(Audit& a);

    // At the start of every tick: the host's commands and acknowledgements
    // that came since the last. Commands that change the machine are logged.
    // A handpay reset is handed to the game as the attendant's key, on a
    // tick where no other key is latched. Then the cashless transfers the
    // host asked for, each checked again against the machine of this
    // moment: the credit, the meters, the history, the event and the
    // exception together, saved with this tick; and the lock's grant and
    // timeout and the host cash-out's fallback to the attendant.
    void ApplyHostCommands(Machine& m, Audit& a, int64_t now, bool gameRuns);

    // Whether a key may reach the game now: with play disabled the machine
    // refuses Start, the line and bet keys and bills while no game is in
    // progress; with the bill acceptor off it refuses bills; while a
    // transfer holds the machine (the lock, a cash-out to the host) it
    // refuses those and the payout key. A refused bill is logged. With
    // the cash-out to the host on, the payout key asks the host to take the
    // credit and goes no further.
    bool Refuses(const Machine& m, Audit& a, uint16_t key, uint8_t shift, int64_t now);
    // The out-of-service banner over the frame, when play is disabled and
    // no game is in progress; the transfer banner while a transfer holds
    // the machine.
    void DrawBanner(const Machine& m, const Audit& a, Platform& p) const;

    // The attendant's RAM clear: the transfers' meters begin again with the
    // others; the history and the registration stay.
    void MetersReset(Audit& a);

    // Whether a transfer holds the machine now (the lock, or a cash-out the
    // host has been asked to take).
    bool TransferHolds() const;
    const aft::AftState& Transfers() const { return aft_; }
    // The cashless side of the link (long polls 72, 73, 74), null while the
    // transfers are off. The link's thread answers the host through it; where
    // the link has no port, a host in the same thread may ask it instead.
    aft::AftLink* CashlessLink() const { return aftLink_.get(); }

    // After a tick's logic and audit, before its save: what the tick did,
    // as its reading (ReadTick) lists it, posted in the list's order. `m` is
    // the machine after the tick, `a` the audit with the tick counted.
    void Observe(const TickEvents& events, const Machine& m, Audit& a);
    // An exception the session itself knows of (the audit screens, a RAM
    // clear, a lockup).
    void Post(Audit& a, uint8_t code);

    // After the save: what the link's thread answers from.
    void Publish(const Machine& m, const Audit& a, uint64_t tick);

    sas::LinkStatus Status() const;

private:
    sas::ExceptionQueue Queue(const Audit& a) const;
    void Store(Audit& a, const sas::ExceptionQueue& q) const;
    aft::AftFacts Facts(const Machine& m, const Audit& a, bool gameRuns, int64_t now) const;
    void ApplyTransfers(Machine& m, Audit& a, int64_t now, bool gameRuns);
    void ApplyEffect(const aft::AftEffect& e, Machine& m, Audit& a, int64_t now);
    void Note(const aft::AftEffect& e, Audit& a, int64_t now);
    void KeepTransfers(Audit& a) const;
    std::vector<uint8_t> KeptTransfers() const;

    FloorLinkSetup setup_;
    std::unique_ptr<sas::LinkThread> thread_;
    std::vector<sas::SasCommand> waiting_;  // commands kept for a later tick
    uint64_t commandsTaken_ = 0;
    uint64_t gamesSincePowerUp_ = 0;

    // Cashless transfers, when on: the link's side, the machine's record
    // (kept in the audit after every change), the requests taken so far,
    // the ticks (the machine's clock without MachineClockMs) and a cash-out
    // the host did not take, waiting for a tick to call the attendant.
    std::unique_ptr<aft::AftLink> aftLink_;
    aft::AftState aft_;
    uint64_t aftRequestsTaken_ = 0;
    uint64_t ticks_ = 0;
    bool lastGameRuns_ = false;
    bool attendantDue_ = false;
};

// The one line of the link's settings kept in the state file, to tell a
// start whose settings changed.
std::string FloorSettingsLine(const sas::SasConfig& c);

// A machine that is in no game: where the floor system's disable holds.
bool FloorIdle(const Machine& m);

}  // namespace korvath
