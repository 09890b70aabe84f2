#include "shell/Session.h"

#include <ostream>

#include "core/Report.h"

namespace korvath {

Session::Session(Platform& platform, std::ostream& err) : err_(err), platform_(platform) { m_.Form1 = &platform_; }

bool Session::OpenTrace(const std::string& path, bool flushEachLine, std::string& error) {
    if (!trace_.Open(path, error)) return false;
    trace_.FlushEachLine(flushEachLine);
    return true;
}

void Session::Start(const StartupOptions& options) { FormCreate(m_, options); }

bool Session::KeepState(const std::string& path, std::string& error) {
    if (!keeper_.Open(path, error)) return false;
    keeping_ = true;
    std::string message;
    if (keeper_.Restore(m_, message) != StateKeeper::Restored::FirstStart) Report(err_, message);
    return true;
}

void Session::Save() {
    if (keeping_ && m_.TimerEnabled) keeper_.SaveOrReport(m_, err_);
}

void Session::Begin() {
    Save();
    if (m_.TimerEnabled) trace_.Write(tick_, m_, platform_.Sounds());
    platform_.ClearSounds();
}

void Session::Tick() {
    DXTimer1Timer(m_);
    Save();
    trace_.Write(++tick_, m_, platform_.Sounds());
    platform_.ClearSounds();
}

bool Session::Close(std::string& error) {
    FormClose(m_);
    return trace_.Close(error);
}

}  // namespace korvath
