// Balancing the money: everything that came in as bills, less the stakes,
// plus the wins, less what the attendant handed out and what was dropped,
// is the credit. The state file, the soak and the crash tests check it.
#pragma once

#include <cstdint>

#include "core/Machine.h"

namespace korvath {

// Credit - (MoneyInserted + transferredIn - (TotalIn - kStartTotalIn) +
//           (TotalOut - kStartTotalOut) - MoneyPaidOut - MoneyDiscarded), in
// wrapping 32-bit arithmetic: 0 while no money was made or lost. The start
// values are those of LoadCounters. transferredIn is what cashless
// transfers moved onto the machine less what they took off (the machine
// itself does not count them).
int32_t MoneyImbalance(const Machine& m, int64_t transferredIn = 0);

}  // namespace korvath
