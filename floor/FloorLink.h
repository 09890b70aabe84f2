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

#include "audit/Audit.h"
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

// What the floor link needs of a tick's machine and audit before it ran.
struct FloorWatch {
    uint8_t GameState = 0;
    MeterSet Lifetime;
    static FloorWatch Of(const Machine& m, const Audit& a) { return {m.GameState, a.Lifetime}; }
};

struct FloorLinkSetup {
    sas::SasConfig Config;
    sas::RomSignature Rom;
    std::function<int64_t()> WallClock;  // the system clock, UTC seconds; the real one when empty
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
    // tick where no other key is latched.
    void ApplyHostCommands(Machine& m, Audit& a, int64_t now, bool gameRuns);

    // Whether a key may reach the game now: with play disabled the machine
    // refuses Start, the line and bet keys and bills while no game is in
    // progress; with the bill acceptor off it refuses bills. A refused bill
    // is logged.
    bool Refuses(const Machine& m, Audit& a, uint16_t key, uint8_t shift, int64_t now) const;
    // The out-of-service banner over the frame, when play is disabled and
    // no game is in progress.
    void DrawBanner(const Machine& m, const Audit& a, Platform& p) const;

    // After a tick's logic and audit, before its save: what the tick did.
    void Observe(const FloorWatch& before, const Machine& m, Audit& a);
    // An exception the session itself knows of (the audit screens, a RAM
    // clear, a lockup).
    void Post(Audit& a, uint8_t code);

    // After the save: what the link's thread answers from.
    void Publish(const Machine& m, const Audit& a, uint64_t tick);

    sas::LinkStatus Status() const;

private:
    sas::ExceptionQueue Queue(const Audit& a) const;
    void Store(Audit& a, const sas::ExceptionQueue& q) const;

    FloorLinkSetup setup_;
    std::unique_ptr<sas::LinkThread> thread_;
    std::vector<sas::SasCommand> waiting_;  // commands kept for a later tick
    uint64_t commandsTaken_ = 0;
    uint64_t gamesSincePowerUp_ = 0;
};

// The one line of the link's settings kept in the state file, to tell a
// start whose settings changed.
std::string FloorSettingsLine(const sas::SasConfig& c);

// A machine that is in no game: where the floor system's disable holds.
bool FloorIdle(const Machine& m);

}  // namespace korvath
