#include "shell/Session.h"

#include <sys/stat.h>

#include <cerrno>
#include <ostream>

#include "audit/Auditor.h"
#include "core/BuildConfig.h"
#include "core/CashMeters.h"
#include "core/Report.h"
#include "core/WallClock.h"
#include "machine/Dispatch.h"
#include "math/CombTable.h"
#include "math/ReelsMath.h"
#include "platform/Notice.h"
#include "shell/FloorStart.h"
#include "shell/Identity.h"

namespace korvath {

namespace {

int64_t WallClock() { return WallSeconds(); }

// The audit screens open only where no game is in progress.
bool AuditMayOpen(uint8_t state) {
    return state == gsIdle || state == gsAttract || state == gsHelp || state == gsService;
}

// The states whose tick may start a spin (a key, or the next free game) or
// confirm the attendant's payout.
bool MayStartOrPay(uint8_t state) { return state == gsIdle || state == gsPayout; }

}  // namespace

Session::Session(Platform& platform, std::ostream& err, std::function<int64_t()> clock)
    : err_(err), clock_(clock ? std::move(clock) : WallClock), platform_(platform) {
    m_.Form1 = &platform_;
}

// The host's clock: the system clock with the offset the floor system set.
int64_t Session::Now() const { return clock_() + audit_.Floor.ClockOffset; }

void Session::Post(uint8_t floorCode) {
    if (floor_) floor_->Post(audit_, floorCode);
}

bool Session::OpenTrace(const std::string& path, bool flushEachLine, std::string& error) {
    if (!trace_.Open(path, error)) return false;
    trace_.FlushEachLine(flushEachLine);
    return true;
}

void Session::Start(const StartupOptions& options) {
    struct stat st;
    combExisted_ = m_.CombTable != nullptr || ::stat(options.CombPath.c_str(), &st) == 0;
    FormCreate(m_, options);
    startValues_ = m_;
}

void Session::TakePackagedCombTable(const std::string& packaged, const std::string& combPath) {
    struct stat st;
    if (m_.CombTable || packaged.empty() || ::stat(combPath.c_str(), &st) == 0 || errno != ENOENT) return;
    if (::stat(packaged.c_str(), &st) != 0) return;
    std::shared_ptr<const CombTableData> table;
    try {
        table = LoadCombTable(packaged);
    } catch (const IoError& e) {
        Report(err_, std::string(e.what()) +
                         "; the combination table is built instead. Install the package again to mend its copy "
                         "(apt-get install --reinstall korvath)");
        return;
    }
    WriteCombTable(combPath, *table);
    m_.CombTable = table;
}

Session::PowerUpFault Session::PowerUp(const PowerUpOptions& options, std::string& error) {
    try {
        TakePackagedCombTable(options.PackagedCombPath, options.Startup.CombPath);
        Start(options.Startup);
    } catch (const BuildCancelled& e) {
        error = e.what();
        return PowerUpFault::Cancelled;
    } catch (const std::exception& e) {
        error = e.what();
        return PowerUpFault::Startup;
    }
    if (m_.TimerEnabled && !options.StatePath.empty() && !KeepState(options.StatePath, error)) {
        // Without its state file the machine could lose a player's credit:
        // it does not start, as after any failed start-up.
        m_.TimerEnabled = false;
        return PowerUpFault::StateFile;
    }
    MachineIdentity identity;
    if (options.Identity && m_.TimerEnabled) {
        IdentitySources sources;
        sources.CombPath = options.Startup.CombPath;
        sources.AssetDir = options.AssetDir;
        sources.StatePath = options.StatePath;
        sources.TestMode = m_.TestMode == TestModeCode;
        std::vector<std::string> faults;
        identity = PowerUpIdentity(sources, faults);
        for (const std::string& f : faults) Report(err_, "note: the identity lacks a figure: " + f);
    }
    if (m_.TimerEnabled) {
        FloorStartOptions floor;
        floor.IniPath = options.Startup.IniPath;
        floor.PortOverride = options.SasPort;
        floor.AssetDir = options.AssetDir;
        floor.MachineClockMs = options.MachineClockMs;
        AttachFloorLinkFromSettings(*this, floor, identity, err_);
    }
    return Begin(error, identity) ? PowerUpFault::None : PowerUpFault::FirstSave;
}

std::string Session::LockupTitle() const {
    if (!saveFault_.empty()) return "The machine cannot save its state: call the attendant";
    switch (audit_.Locked) {
        case Lockup::memory: return "Memory error: call the attendant";
        case Lockup::meters: return "Meter error: call the attendant";
        case Lockup::none: break;
    }
    return {};
}

std::string Session::LockupReason() const { return !saveFault_.empty() ? saveFault_ : audit_.LockupText; }

void Session::LockUp(Lockup code, const std::string& reason) {
    Post(floorcode::kGeneralTilt);
    audit_.Locked = code;
    audit_.LockupText = reason.substr(0, kLockupTextSize);
    Report(err_, "the machine is locked up. " + LockupTitle() + ": " + reason +
                     ". The attendant can read the meters and the log with the audit key (F2) and clear the "
                     "memory there");
}

bool Session::SelfAudit() {
    std::string reason = CheckMeters(m_, audit_);
    const int32_t imbalance = MoneyImbalance(m_, audit_.Floor.AftNetIn());
    if (reason.empty() && imbalance != 0)
        reason = "the machine's money does not balance: off by " + std::to_string(imbalance) + " tenths";
    if (reason.empty()) return true;
    const int64_t now = Now();
    audit_.Log(now, EventCode::meter_error, imbalance, reason.substr(0, kEventTextSize));
    const MeterSet& l = audit_.Lifetime;
    const std::pair<const char*, int64_t> figures[] = {
        {"coin_in", static_cast<int64_t>(l[Meter::coin_in])},
        {"TotalIn", m_.TotalIn},
        {"coin_out", static_cast<int64_t>(l[Meter::coin_out])},
        {"HeldWin", static_cast<int64_t>(audit_.HeldWin)},
        {"TotalOut", m_.TotalOut},
        {"bills_in_money", static_cast<int64_t>(l[Meter::bills_in_money])},
        {"MoneyInserted", m_.MoneyInserted},
        {"attendant_payouts_money", static_cast<int64_t>(l[Meter::attendant_payouts_money])},
        {"MoneyPaidOut", m_.MoneyPaidOut},
        {"money_discarded", static_cast<int64_t>(l[Meter::money_discarded])},
        {"MoneyDiscarded", m_.MoneyDiscarded},
        {"Credit", m_.Credit},
    };
    for (const auto& [name, value] : figures) audit_.Log(now, EventCode::meter_figure, value, name);
    if (!audit_.Floor.Aft.empty()) {
        audit_.Log(now, EventCode::meter_figure, static_cast<int64_t>(audit_.Floor.AftInMoney), "aft_in_money");
        audit_.Log(now, EventCode::meter_figure, static_cast<int64_t>(audit_.Floor.AftOutMoney), "aft_out_money");
    }
    LockUp(Lockup::meters, reason);
    return false;
}

void Session::RamClear() {
    if (!LockedUntilCleared()) return;
    const int32_t credit = m_.Credit;
    const std::string cleared = LockupTitle();
    const bool memory = audit_.Locked == Lockup::memory;
    StopLoopedMusic(m_);
    const uint32_t seed = m_.RandSeed;
    m_ = startValues_;
    m_.RandSeed = seed;
    RestartLoopedMusic(m_);
    // The meters begin again with the machine's counters; the logs and the
    // identity stay.
    Audit fresh;
    fresh.Events = std::move(audit_.Events);
    fresh.LastEventSeq = audit_.LastEventSeq;
    fresh.Bills = std::move(audit_.Bills);
    fresh.LastBillSeq = audit_.LastBillSeq;
    fresh.Identity = audit_.Identity;
    fresh.Floor = std::move(audit_.Floor);
    audit_ = std::move(fresh);
    if (floor_) floor_->MetersReset(audit_);
    if (memory) Post(floorcode::kMemoryErrorReset);
    Post(floorcode::kSoftMetersReset);
    audit_.Log(Now(), EventCode::ram_clear, credit, cleared.substr(0, kEventTextSize));
    screen_.RamClearOffered = false;
    Report(err_, "the attendant cleared the memory: the machine starts from the start values");
}

bool Session::KeepState(const std::string& path, std::string& error) {
    if (!keeper_.Open(path, error)) return false;
    keeping_ = true;
    std::string message;
    const StateKeeper::Restored restored = keeper_.Restore(m_, audit_, message);
    // A machine that goes on from its state goes on with its feature's music.
    if (restored == StateKeeper::Restored::Restored || restored == StateKeeper::Restored::Upgraded)
        RestartLoopedMusic(m_);
    if (restored != StateKeeper::Restored::FirstStart) Report(err_, message);
    const int64_t now = Now();
    switch (restored) {
        case StateKeeper::Restored::FirstStart: break;
        case StateKeeper::Restored::Restored:
            audit_.Count(Meter::restores);
            audit_.Log(now, EventCode::state_restored, static_cast<int64_t>(keeper_.Sequence()));
            break;
        case StateKeeper::Restored::Upgraded:
            audit_.Count(Meter::restores);
            audit_.Log(now, EventCode::meters_started, static_cast<int64_t>(keeper_.Sequence()));
            break;
        case StateKeeper::Restored::Damaged:
            restoredDamaged_ = true;
            audit_.Count(Meter::state_faults);
            audit_.Log(now, EventCode::state_damaged, 0, keeper_.Kept());
            // A fresh machine would hand out the start win again: only the
            // attendant may start it from the start values. The keeper's
            // message has said so.
            audit_.Locked = Lockup::memory;
            audit_.LockupText = keeper_.Fault().substr(0, kLockupTextSize);
            return true;
    }
    if (audit_.Locked != Lockup::none)
        Report(err_, "the machine is still locked up. " + LockupTitle() + ": " + audit_.LockupText +
                         ". The attendant can clear the memory from the audit screens (F2)");
    return true;
}

bool Session::Save() {
    if (!keeping_ || !m_.TimerEnabled) return true;
    std::string error;
    if (keeper_.Save(m_, audit_, error)) {
        if (!saveFault_.empty()) {
            saveFault_.clear();
            Report(err_, "the state file " + keeper_.Path() + " is saved again: the machine goes on");
            audit_.Log(Now(), EventCode::saving_again);
            keeper_.Save(m_, audit_, error);
        }
        return true;
    }
    if (error != saveFault_) {
        if (saveFault_.empty()) {
            Post(floorcode::kGeneralTilt);
            Report(err_, "the machine is locked up until its state can be saved: " + error);
            audit_.Log(Now(), EventCode::save_failed, 0, error.substr(0, kEventTextSize));
        } else {
            Report(err_, error);
        }
        saveFault_ = error;
    }
    sinceSaveTry_ = 0;
    return false;
}

bool Session::Begin(std::string& error, const MachineIdentity& identity) {
    if (m_.TimerEnabled) {
        const int64_t now = Now();
        previousIdentity_ = audit_.Identity;
        audit_.Identity = identity;
        audit_.Identity.PowerUpTime = now;
        audit_.Count(Meter::power_ups);
        audit_.Log(now, EventCode::power_up, 0, identity.Version);
        audit_.Log(now, combExisted_ ? EventCode::comb_loaded : EventCode::comb_built);
        if (floor_) floor_->PowerUp(audit_, previousIdentity_, identity, restoredDamaged_);
    }
    // The first save belongs to the start-up: a machine that could not keep
    // a player's first bill does not start.
    if (keeping_ && m_.TimerEnabled && !keeper_.Save(m_, audit_, error)) {
        m_.TimerEnabled = false;
        platform_.ClearSounds();
        platform_.DropHeld();
        return false;
    }
    // The music of a restored state starts once that state is saved again.
    platform_.StartHeld();
    if (m_.TimerEnabled) {
        if (floor_) floor_->Publish(m_, audit_, 0);
        trace_.Write(tick_, m_, platform_.Sounds());
    }
    platform_.ClearSounds();
    return true;
}

void Session::RefuseBill(uint16_t key) {
    const char* why = !m_.TimerEnabled ? "the machine did not start"
                      : auditOpen_     ? "the audit screens are open"
                                       : "the machine is locked up";
    const int64_t money = key == vkF9 ? 1000 : 100;
    audit_.Log(Now(), EventCode::bill_refused, money, why);
    Report(err_, std::string("a bill of ") + (key == vkF9 ? "100" : "10") + " was refused and not credited: " + why +
                     ". Give it back to the player; the machine takes bills again when it plays");
}

FormAction Session::KeyDown(uint16_t key, uint8_t shift) {
    // A bill the machine cannot take now is refused, in the log: none is
    // kept waiting or dropped in silence.
    const bool bill = key == vkC || (key == vkF9 && m_.TestMode == TestModeCode);
    if (bill && (!m_.TimerEnabled || auditOpen_ || Locked())) {
        RefuseBill(key);
        return FormAction::None;
    }
    if (key == vkF2) {
        if (auditOpen_) {
            auditOpen_ = false;
            audit_.Log(Now(), EventCode::audit_closed);
            Post(floorcode::kAuditExited);
        } else if (m_.TimerEnabled && (AuditMayOpen(m_.GameState) || Locked())) {
            auditOpen_ = true;
            screen_ = AuditScreenState{};
            screen_.RamClearOffered = LockedUntilCleared();
            audit_.Count(Meter::audit_opens);
            audit_.Log(Now(), EventCode::audit_opened);
            Post(floorcode::kAuditEntered);
        }
        return FormAction::None;
    }
    if (!auditOpen_ && !Locked()) {
        if (floor_ && floor_->Refuses(m_, audit_, key, shift, Now())) return FormAction::None;
        return FormKeyDown(m_, key, shift);
    }
    // The audit screens and the lockup take every key, no bill among them
    // reaches the game; the program's own keys still work.
    if (key == vkEsc) return FormAction::Close;
    if ((shift & kShiftAlt) && key == vkEnter) return FormAction::SwitchScreenMode;
    if (!auditOpen_) return FormAction::None;
    const int page = screen_.Page;
    const AuditAction action = AuditKeyDown(screen_, key, shift, AuditView{m_, audit_, Now()});
    if (screen_.Page == kAuditRecall && page != kAuditRecall) Post(floorcode::kRecallShown);
    switch (action) {
        case AuditAction::ResetPeriod:
            audit_.ResetPeriod(Now());
            Post(floorcode::kPeriodReset);
            break;
        case AuditAction::RamClear: RamClear(); break;
        case AuditAction::None: break;
    }
    return FormAction::None;
}

// A tick of a machine standing still: the save of what the attendant did,
// then the screen; during a save failure the save is tried about once a
// second.
void Session::FrozenTick() {
    if (saveFault_.empty() || ++sinceSaveTry_ >= kSaveRetryTicks) Save();
    if (saveFault_.empty()) platform_.StartHeld();
    if (m_.TimerEnabled && platform_.CanDraw()) {
        if (auditOpen_)
            DrawAuditScreen(platform_, screen_, AuditView{m_, audit_, Now()});
        else
            DrawNotice(platform_, LockupTitle(), LockupReason(),
                       "The game stands still. The audit key (F2) opens the audit screens.");
        platform_.Flip();
    }
    if (floor_) floor_->Publish(m_, audit_, static_cast<uint64_t>(tick_));
    platform_.ClearSounds();
}

void Session::Tick() {
    events_ = TickEvents();
    const bool wasLocked = Locked();
    auto noteLockup = [&] {
        if (!wasLocked && Locked()) {
            TickEvent e{};
            e.Kind = TickEventKind::Lockup;
            events_.Add(e);
        }
    };
    if (floor_ && m_.TimerEnabled) floor_->ApplyHostCommands(m_, audit_, Now(), !auditOpen_ && !Locked());
    if (!auditOpen_ && !Locked() && m_.TimerEnabled && MayStartOrPay(m_.GameState)) SelfAudit();
    if (auditOpen_ || Locked()) {
        FrozenTick();
        return noteLockup();
    }
    const TickBefore before = TickBefore::Of(m_);
    const bool ran = TickLogic(m_);
    if (m_.TimerEnabled) {
        events_ = ReadTick(before, m_, audit_.GameRecall.InGame);
        AuditTick(events_, before, m_, audit_, Now());
        if (floor_) floor_->Observe(events_, m_, audit_);
    }
    // Nothing of the tick is shown before it is saved: an attendant who sees
    // a payout, or a player who sees a bill credited, must find it there
    // after a power cut. A tick whose save failed is never shown (its sounds
    // wait for a save that succeeds; the lockup screen follows).
    if (Save()) {
        if (ran) Present();
        platform_.StartHeld();
    }
    if (floor_) floor_->Publish(m_, audit_, static_cast<uint64_t>(tick_ + 1));
    noteLockup();
    trace_.Write(++tick_, m_, platform_.Sounds());
    platform_.ClearSounds();
}

// The tick's frame, with the floor's out-of-service banner over it.
void Session::Present() {
    if (!TickFrame(m_)) return;
    if (floor_) floor_->DrawBanner(m_, audit_, platform_);
    platform_.Flip();
}

void Session::PowerDown() {
    if (!floor_ || !m_.TimerEnabled) return;
    floor_->PowerDown(audit_);
    Save();
    floor_->Publish(m_, audit_, static_cast<uint64_t>(tick_));
}

bool Session::Close(std::string& error) {
    FormClose(m_);
    platform_.DropHeld();
    return trace_.Close(error);
}

}  // namespace korvath
