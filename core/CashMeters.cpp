#include "core/CashMeters.h"

#include "core/Wrap.h"

namespace korvath {

int32_t MoneyImbalance(const Machine& m, int64_t transferredIn) {
    int32_t expected = WrapAdd(m.MoneyInserted, static_cast<int32_t>(static_cast<uint32_t>(transferredIn)));
    expected = WrapSub(expected, WrapSub(m.TotalIn, kStartTotalIn));
    expected = WrapAdd(expected, WrapSub(m.TotalOut, kStartTotalOut));
    expected = WrapSub(expected, m.MoneyPaidOut);
    expected = WrapSub(expected, m.MoneyDiscarded);
    return WrapSub(m.Credit, expected);
}

}  // namespace korvath
