// The attendant's audit screens: the meters, bills and payouts, game
// statistics, the event log, the bill log, the machine's identity and the
// game recall, paged with the
// cabinet's buttons while the machine stands frozen. The screens only read:
// neither a key nor a drawing changes the machine or the audit (a period
// reset is asked of the host, which does it).
#pragma once

#include <cstdint>

#include "audit/Audit.h"
#include "core/Machine.h"
#include "core/Platform.h"

namespace korvath {

// The pages, in the order 0 and 1 turn them. A page added later goes before
// kAuditPageCount; its title picture follows the others in the audit list
// (kAuditTitle + page, assets/Pictures.h).
enum AuditPage : int {
    kAuditMeters = 0,  // every meter, lifetime and period side by side
    kAuditBills,       // bills, test bills, payouts and the money check
    kAuditGames,       // games, double-up, bonus, free games, super wins and their ratios
    kAuditEvents,      // the event log, newest first, scrolled with 3 and 5
    kAuditBillLog,     // the bill log, newest first, scrolled with 3 and 5
    kAuditIdentity,    // version, build, checksums, state file, test mode, time since power-up
    kAuditRecall,      // the last games, latest first, each step by step (RecallPage.h)
    kAuditPageCount
};

// Where the attendant is in the audit screens.
struct AuditScreenState {
    int Page = kAuditMeters;
    int Scroll = 0;           // the event or bill log: how many of the newest are above the first line shown
    int Game = 0;             // the game recall: the game shown, 0 the latest, 1 the one before ...
    int Step = 0;             // and its step shown, from 0
    bool ResetArmed = false;  // P pressed on the meters page: Enter resets the period meters
    // A machine locked up by a memory or meter error offers the RAM clear on
    // every page: 9 then Enter.
    bool RamClearOffered = false;
    bool RamClearArmed = false;  // 9 pressed: Enter clears the memory
};

// What a key-down inside the audit screens asks of the host.
enum class AuditAction {
    None,
    ResetPeriod,  // P then Enter on the meters page
    RamClear,     // 9 then Enter, where the RAM clear is offered
};

// What the screens show.
struct AuditView {
    const Machine& M;
    const Audit& A;
    int64_t Now;  // UTC seconds, for the time since power-up
};

// A key-down inside the audit screens (F2, which closes them, never comes
// here): 0 next page, 1 previous page (both wrap round), 3 and 5 scroll the
// event log and the bill log up and down by a screenful, within the log. On the game recall
// 3 steps to the older game and 5 to the newer one, each from its first
// step, and 7 and 9 step back and forth through the game's steps, all
// within the games and steps there are. P on the meters page arms the period
// reset and Enter then asks for it; where the RAM clear is offered, 9 on any
// page arms it and Enter then asks for it (7 on the recall's first step then
// goes round to its last, so that every step stays in reach); any other key
// only cancels an armed P or 9. A page turn starts the next visit at the
// newest events and the latest game. `view` bounds the scrolling and the
// recall.
AuditAction AuditKeyDown(AuditScreenState& s, uint16_t key, uint8_t shift, const AuditView& view);
// The same without the view: the scrolling is bounded by the fullest log
// (kEventLogSize events) instead of the one shown, the recall by the fullest
// recall and the most steps a game has, and the drawing shows the oldest
// screenful, the oldest game and its last step for anything past them. Hosts
// pass the view.
AuditAction AuditKeyDown(AuditScreenState& s, uint16_t key, uint8_t shift);

// Draws the page the attendant is on, the whole 640x480 screen (the host
// flips).
void DrawAuditScreen(Platform& p, const AuditScreenState& s, const AuditView& view);

// The event log's lines on one screen, and the largest scroll for `audit`;
// the bill log's likewise.
inline constexpr int kAuditEventRows = 27;
int AuditMaxScroll(const Audit& audit);
int AuditBillMaxScroll(const Audit& audit);

}  // namespace korvath
