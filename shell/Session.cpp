#include "shell/Session.h"

#include <sys/stat.h>

#include <chrono>
#include <ostream>

#include "audit/Auditor.h"
#include "core/Report.h"

namespace korvath {

namespace {

int64_t WallClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The audit screens open only where no game is in progress.
bool AuditMayOpen(uint8_t state) {
    return state == gsIdle || state == gsAttract || state == gsHelp || state == gsService;
}

}  // namespace

Session::Session(Platform& platform, std::ostream& err, std::function<int64_t()> clock)
    : err_(err), clock_(clock ? std::move(clock) : WallClock), platform_(platform) {
    m_.Form1 = &platform_;
}

int64_t Session::Now() const { return clock_(); }

bool Session::OpenTrace(const std::string& path, bool flushEachLine, std::string& error) {
    if (!trace_.Open(path, error)) return false;
    trace_.FlushEachLine(flushEachLine);
    return true;
}

void Session::Start(const StartupOptions& options) {
    struct stat st;
    combExisted_ = m_.CombTable != nullptr || ::stat(options.CombPath.c_str(), &st) == 0;
    FormCreate(m_, options);
}

bool Session::KeepState(const std::string& path, std::string& error) {
    if (!keeper_.Open(path, error)) return false;
    keeping_ = true;
    std::string message;
    const StateKeeper::Restored restored = keeper_.Restore(m_, audit_, message);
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
            audit_.Count(Meter::state_faults);
            audit_.Log(now, EventCode::state_damaged, 0, keeper_.Kept());
            break;
    }
    return true;
}

void Session::Save() {
    if (!keeping_ || !m_.TimerEnabled) return;
    std::string error;
    if (keeper_.Save(m_, audit_, error)) {
        if (!saveFault_.empty()) {
            saveFault_.clear();
            Report(err_, "the state file " + keeper_.Path() + " is saved again");
            audit_.Log(Now(), EventCode::saving_again);
            keeper_.Save(m_, audit_, error);
        }
    } else if (error != saveFault_) {
        Report(err_, error);
        if (saveFault_.empty()) audit_.Log(Now(), EventCode::save_failed, 0, error.substr(0, kEventTextSize));
        saveFault_ = error;
    }
}

void Session::Begin(const MachineIdentity& identity) {
    if (m_.TimerEnabled) {
        const int64_t now = Now();
        audit_.Identity = identity;
        audit_.Identity.PowerUpTime = now;
        audit_.Count(Meter::power_ups);
        audit_.Log(now, EventCode::power_up, 0, identity.Version);
        audit_.Log(now, combExisted_ ? EventCode::comb_loaded : EventCode::comb_built);
    }
    Save();
    if (m_.TimerEnabled) trace_.Write(tick_, m_, platform_.Sounds());
    platform_.ClearSounds();
}

FormAction Session::KeyDown(uint16_t key, uint8_t shift) {
    if (key == vkF2) {
        if (auditOpen_) {
            auditOpen_ = false;
            audit_.Log(Now(), EventCode::audit_closed);
        } else if (m_.TimerEnabled && AuditMayOpen(m_.GameState)) {
            auditOpen_ = true;
            screen_ = AuditScreenState{};
            audit_.Count(Meter::audit_opens);
            audit_.Log(Now(), EventCode::audit_opened);
        }
        return FormAction::None;
    }
    if (!auditOpen_) return FormKeyDown(m_, key, shift);
    // The audit screens take every key; the program's own keys still work.
    if (key == vkEsc) return FormAction::Close;
    if ((shift & kShiftAlt) && key == vkEnter) return FormAction::SwitchScreenMode;
    if (AuditKeyDown(screen_, key, shift, AuditView{m_, audit_, Now()}) == AuditAction::ResetPeriod)
        audit_.ResetPeriod(Now());
    return FormAction::None;
}

void Session::Tick() {
    if (auditOpen_) {
        if (m_.TimerEnabled && platform_.CanDraw()) {
            DrawAuditScreen(platform_, screen_, AuditView{m_, audit_, Now()});
            platform_.Flip();
        }
        Save();
        platform_.ClearSounds();
        return;
    }
    const AuditWatch before = AuditWatch::Of(m_);
    DXTimer1Timer(m_);
    if (m_.TimerEnabled) AuditTick(before, m_, audit_, Now());
    Save();
    trace_.Write(++tick_, m_, platform_.Sounds());
    platform_.ClearSounds();
}

bool Session::Close(std::string& error) {
    FormClose(m_);
    return trace_.Close(error);
}

}  // namespace korvath
