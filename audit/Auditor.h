// The auditor: after every tick it moves the meters and logs the events of
// what the tick did (audit/TickEvents.h).
// Every meter changes only at an event that a trace shows, so anyone can
// derive the meters from a trace.
#pragma once

#include <cstdint>

#include "audit/Audit.h"
#include "audit/TickEvents.h"
#include "core/Machine.h"

namespace korvath {

// Moves the meters and logs the events of the tick that turned `before`
// into `after`, as `events` (ReadTick) tell it; `now` is the wall time (UTC
// seconds) for the events.
void AuditTick(const TickEvents& events, const TickBefore& before, const Machine& after, Audit& audit, int64_t now);
// The same, reading the tick itself.
void AuditTick(const TickBefore& before, const Machine& after, Audit& audit, int64_t now);

// Records the tick in the audit's game recall; AuditTick calls it after the
// meters have moved, so that a spin start's game has its number. `paid`:
// what the tick counted in coin_out.
void RecallTick(const TickEvents& events, const TickBefore& before, const Machine& after, Audit& audit, int64_t now,
                uint64_t paid);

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
