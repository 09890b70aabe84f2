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
// meters have moved, so that a spin start's game has its number.
void RecallTick(const TickEvents& events, const TickBefore& before, const Machine& after, Audit& audit, int64_t now);

// Checks the meters against the machine's counters: coin_in and coin_out
// follow TotalIn and TotalOut (modulo 2^32), and the money of the lifetime
// meters balances the credit in 64 bits. Empty when they agree, else what
// disagrees, in plain words.
std::string CheckMeters(const Machine& m, const Audit& audit);

}  // namespace korvath
