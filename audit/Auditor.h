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
// start's game has its number.
void RecallTick(const AuditWatch& before, const Machine& after, Audit& audit, int64_t now);

// Checks the meters against the machine's counters: coin_in and coin_out
// follow TotalIn and TotalOut (modulo 2^32), and the money of the lifetime
// meters balances the credit in 64 bits. Empty when they agree, else what
// disagrees, in plain words.
std::string CheckMeters(const Machine& m, const Audit& audit);

}  // namespace korvath
