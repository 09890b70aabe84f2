// One run of the cabinet over any platform: start-up, the state file, every
// tick with its save and its trace line, the audit, and the close. The window
// and the headless runner are thin hosts around it: they bring the platform,
// the keys and the timer.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "audit/Audit.h"
#include "audit/AuditScreens.h"
#include "audit/TickEvents.h"
#include "core/Machine.h"
#include "floor/FloorLink.h"
#include "machine/Form.h"
#include "platform/SoundRecorder.h"
#include "shell/Trace.h"
#include "state/StateKeeper.h"

namespace korvath {

class Session {
public:
    // Messages for the operator go to err. The clock gives the wall time of
    // the audit's events (UTC seconds); the game never reads it.
    Session(Platform& platform, std::ostream& err, std::function<int64_t()> clock = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Machine& machine() { return m_; }
    const Machine& machine() const { return m_; }
    const Audit& audit() const { return audit_; }

    // Writes the trace to path. False with `error` when it cannot be created.
    bool OpenTrace(const std::string& path, bool flushEachLine, std::string& error);

    // Runs the start-up; throws what FormCreate throws.
    void Start(const StartupOptions& options);
    // Before Start: when comb.tab is missing and the package's copy is there,
    // the copy is checked as any table at load, saved as comb.tab and used.
    // The table is the same on every machine, so an installed cabinet's first
    // start need not build it. A damaged copy is reported and the table is
    // built; a comb.tab that cannot be saved throws IoError, as after a build.
    void TakePackagedCombTable(const std::string& packaged, const std::string& combPath);

    // The start-up both hosts run, in its order: Start, KeepState (when a
    // state file is named), the identity (when asked for and the start-up
    // went well) and Begin. Each step runs only when the one before it
    // succeeded; a step that fails leaves the frame timer off and says why in
    // `error`. The result names the step that failed.
    struct PowerUpOptions {
        StartupOptions Startup;
        std::string StatePath;  // the state file to keep; empty: none
        // The package's copy of comb.tab, taken on a first start instead of
        // building the table (see TakePackagedCombTable); empty: none.
        std::string PackagedCombPath;
        bool Identity = false;  // hash the program, comb.tab and the assets for the audit
        std::string AssetDir;   // of the identity and the floor link's ROM signature
        std::optional<std::string> SasPort;  // the floor link's port over game.ini's [SAS] port
        // The floor link's clock of its timeouts (FloorLinkSetup::MachineClockMs):
        // a monotonic clock where the ticks run in real time; empty: the ticks'.
        std::function<int64_t()> MachineClockMs;
    };
    enum class PowerUpFault { None, Cancelled, Startup, StateFile, FirstSave };
    PowerUpFault PowerUp(const PowerUpOptions& options, std::string& error);

    // Keeps the machine in the state file at path: goes on from the state
    // saved there and saves after every tick. False with `error` when the file
    // cannot be used; what the restore did is reported to the operator.
    bool KeepState(const std::string& path, std::string& error);

    // Puts the machine on the casino floor: the link's thread starts at
    // Begin, and from then on the host's commands are applied at the start
    // of each tick and what each tick did is posted to the host. Without it
    // nothing of the link exists.
    void AttachFloorLink(std::unique_ptr<FloorLink> link) { floor_ = std::move(link); }
    const FloorLink* floorLink() const { return floor_.get(); }

    // After start-up and the state: the power-up in the audit, the first save
    // and the trace's line of tick 0, when the start-up succeeded (the frame
    // timer is on). `identity` is what the audit shows of the program. False
    // with `error` when the first save failed: a machine that cannot keep
    // its state does not start (the frame timer is turned off).
    bool Begin(std::string& error, const MachineIdentity& identity = {});

    // A key-down from the cabinet, before the next tick. The audit key (F2)
    // opens and closes the audit screens; while they are open every key goes
    // to them and none reaches the game. A bill while the machine cannot take
    // it (the audit screens open, a lockup, a start-up that failed) is
    // refused: logged (bill_refused) and reported, never credited later.
    FormAction KeyDown(uint16_t key, uint8_t shift);

    // One frame timer tick: the game's logic, the audit, the save, then the
    // frame drawn and flipped and the tick's sounds started (only once the
    // save succeeded: nothing is shown before it is saved), the trace line. While the audit screens are open or the machine is locked up it
    // stands still: no game tick, no trace line, only the audit screen or the
    // lockup screen drawn. Before a tick that may start a spin or pay out
    // (the idle and the payout states) the meters are checked against the
    // machine; when they disagree the machine locks up instead of ticking.
    void Tick();

    bool AuditOpen() const { return auditOpen_; }

    // Locked up: a save that failed (lifted when a save succeeds again, tried
    // every kSaveRetryTicks frozen ticks), or a memory or meter error kept in
    // the audit until the attendant's RAM clear.
    bool Locked() const { return !saveFault_.empty() || audit_.Locked != Lockup::none; }
    // Only a save that succeeds again can lift it by itself.
    bool LockedUntilCleared() const { return audit_.Locked != Lockup::none; }
    // What the lockup screen says: its title and the reason.
    std::string LockupTitle() const;
    std::string LockupReason() const;

    static constexpr int kSaveRetryTicks = 37;  // about a second of 27 ms ticks

    // What the last tick did: nothing for a tick that stood still, but the
    // lockup on the tick that locked the machine up.
    const TickEvents& LastTickEvents() const { return events_; }

    // The game ticks run so far (frozen ticks do not count).
    int64_t Ticks() const { return tick_; }

    // Runs the close handler and closes the trace. False with `error` when
    // the trace lost lines.
    bool Close(std::string& error);
    // The power lost (a clean stop), saved, before Close; nothing without a
    // floor link.
    void PowerDown();

private:
    bool Save();
    int64_t Now() const;
    void LockUp(Lockup code, const std::string& reason);
    bool SelfAudit();
    void RamClear();
    void FrozenTick();
    void RefuseBill(uint16_t key);
    void Post(uint8_t floorCode);
    void Present();

    std::ostream& err_;
    std::function<int64_t()> clock_;
    SoundRecorder platform_;
    Machine m_;
    Machine startValues_;  // as start-up left it: what a RAM clear goes back to
    Audit audit_;
    TraceWriter trace_;
    StateKeeper keeper_;
    bool keeping_ = false;
    std::string saveFault_;  // the save failure last reported
    bool combExisted_ = false;
    bool auditOpen_ = false;
    AuditScreenState screen_;
    TickEvents events_;
    int64_t tick_ = 0;
    int sinceSaveTry_ = 0;  // frozen ticks since the last save tried during a save failure
    std::unique_ptr<FloorLink> floor_;
    MachineIdentity previousIdentity_;  // of the state restored
    bool restoredDamaged_ = false;
};

}  // namespace korvath
