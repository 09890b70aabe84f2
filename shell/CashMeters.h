// Balancing the money: everything that came in as bills, less the stakes,
// plus the wins, less what the attendant handed out and what was dropped,
// is the credit. The state file, the soak and the crash tests check it.
#pragma once

#include <cstdint>

#include "shell/Machine.h"

namespace korvath {

// Credit - (MoneyInserted - (TotalIn - 100000) + (TotalOut - 90000)
//           - MoneyPaidOut - MoneyDiscarded), in wrapping 32-bit
// arithmetic: 0 while no money was made or lost. The start values are those
// of LoadCounters.
int32_t MoneyImbalance(const Machine& m);

// Whether code is one of the state codes of GameState.
bool IsGameStateCode(uint8_t code);

}  // namespace korvath
