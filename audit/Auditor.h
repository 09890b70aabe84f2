// The auditor: after every tick it compares the machine with what it was
// before the tick and moves the meters and logs the events of what happened.
// Every meter changes only at an event that a trace shows, so anyone can
// derive the meters from a trace.
#pragma once

#include <cstdint>

#include "audit/Audit.h"
#include "core/Machine.h"

namespace korvath {

// What the auditor needs of the machine before a tick.
struct AuditWatch {
    uint8_t GameState = 0;
    int32_t TotalIn = 0;
    int32_t TotalOut = 0;
    int32_t MoneyInserted = 0;
    int32_t MoneyPaidOut = 0;
    int32_t MoneyDiscarded = 0;
    int32_t FreeGames = 0;
    int32_t Win = 0;

    static AuditWatch Of(const Machine& m);
};

// Moves the meters and logs the events of the tick that turned `before`
// into `after`; `now` is the wall time (UTC seconds) for the events.
void AuditTick(const AuditWatch& before, const Machine& after, Audit& audit, int64_t now);

// Records the tick that turned `before` into `after` in the audit's game
// recall; AuditTick calls it after the meters have moved, so that a spin
// start's game has its number. `paid`: what the tick counted in coin_out.
void RecallTick(const AuditWatch& before, const Machine& after, Audit& audit, int64_t now, uint64_t paid);

// Checks the meters against the machine's counters: coin_in follows TotalIn,
// coin_out with the held wins of a running free-game series follows
// TotalOut (modulo 2^32), and the money of the lifetime meters with the held
// wins balances the credit in 64 bits. Empty when they agree, else what
// disagrees, in plain words.
std::string CheckMeters(const Machine& m, const Audit& audit);

// For an audit that did not hold a running series' wins (one begun from a
// state file of the earlier format, or a slot saved before the held term):
// holds the wins of the series running in m, which its coin_out already
// counted, and moves the start values by them, so that the identity holds
// and no meter goes back when the series' end takes them back.
void HoldRunningSeries(const Machine& m, Audit& audit);

}  // namespace korvath
