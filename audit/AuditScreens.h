// The attendant's audit screens: the meters, bills and payouts, game
// statistics, the event log and the machine's identity, paged with the
// cabinet's buttons while the machine stands frozen.
#pragma once

#include <cstdint>

#include "audit/Audit.h"
#include "core/Machine.h"

namespace korvath {

// Where the attendant is in the audit screens.
struct AuditScreenState {
    int Page = 0;             // 0 the meters, then bills and payouts, game statistics, events, identity
    int Scroll = 0;           // the first line shown of a page that scrolls
    bool ResetArmed = false;  // P pressed on the meters page: Enter resets the period meters
};

// What a key-down inside the audit screens asks of the host.
enum class AuditAction {
    None,
    ResetPeriod,  // P then Enter on the meters page
};

// A key-down inside the audit screens (F2, which closes them, never comes
// here): 0 next page, 1 previous page, 3 and 5 scroll, P then Enter resets
// the period meters, any other key cancels a P.
AuditAction AuditKeyDown(AuditScreenState& s, uint16_t key, uint8_t shift);

// What the screens show.
struct AuditView {
    const Machine& M;
    const Audit& A;
    int64_t Now;  // UTC seconds, for the time since power-up
};

// Draws the page the attendant is on, the whole 640x480 screen.
void DrawAuditScreen(Platform& p, const AuditScreenState& s, const AuditView& view);

}  // namespace korvath
