// The audit screens in plain overlay text: every meter, the newest events
// and the identity, on one page each.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "audit/AuditScreens.h"
#include "core/Ids.h"

namespace korvath {

namespace {

constexpr int kPages = 3;

std::string Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* fmt, ...) {
    char buf[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

}  // namespace

AuditAction AuditKeyDown(AuditScreenState& s, uint16_t key, uint8_t) {
    if (s.ResetArmed) {
        s.ResetArmed = false;
        return key == vkEnter && s.Page == 0 ? AuditAction::ResetPeriod : AuditAction::None;
    }
    if (key == vk0) s = {(s.Page + 1) % kPages, 0, false};
    if (key == vk1) s = {(s.Page + kPages - 1) % kPages, 0, false};
    if (key == vk3 && s.Scroll > 0) --s.Scroll;
    if (key == vk5) ++s.Scroll;
    if (key == vkP && s.Page == 0) s.ResetArmed = true;
    return AuditAction::None;
}

void DrawAuditScreen(Platform& p, const AuditScreenState& s, const AuditView& v) {
    p.Stretch(ImageList::Crazy, 7, 0, 0, 640, 480);
    int y = 10;
    auto put = [&](const std::string& text) {
        p.Text(20, y, text);
        y += 12;
    };
    put(Line("AUDIT  page %d of %d    0 next  1 back  3/5 scroll  P+Enter reset period  F2 close", s.Page + 1, kPages));
    if (s.Page == 0) {
        put("meter                          lifetime            period");
        for (int i = 0; i < kMeterCount; ++i) {
            const Meter m = static_cast<Meter>(i);
            put(Line("%-28s %18" PRIu64 " %18" PRIu64, MeterName(m), v.A.Lifetime[m], v.A.Period[m]));
        }
        if (s.ResetArmed) put("Press Enter to reset the period meters, any other key cancels");
    } else if (s.Page == 1) {
        const size_t n = v.A.Events.size();
        for (size_t k = static_cast<size_t>(s.Scroll); k < n && y < 470; ++k) {
            const AuditEvent& e = v.A.Events[n - 1 - k];
            put(Line("%6" PRIu64 "  game %6" PRIu64 "  %-18s %10" PRId64 "  %s", e.Seq, e.Game, EventName(e.Code),
                     e.Amount, e.Text.c_str()));
        }
    } else {
        const MachineIdentity& id = v.A.Identity;
        put("version " + id.Version + "  commit " + id.Commit);
        put("comb.tab " + id.CombSha256);
        put("program " + id.ProgramSha256);
        put("assets " + id.AssetsSha256);
        put("state file " + id.StatePath);
        put(std::string("test mode ") + (id.TestMode ? "on" : "off"));
        put(Line("up for %" PRId64 " s", v.Now - id.PowerUpTime));
    }
}

}  // namespace korvath
