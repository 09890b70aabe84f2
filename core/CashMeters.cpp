#include "core/CashMeters.h"

#include "core/Wrap.h"

namespace korvath {

int32_t MoneyImbalance(const Machine& m) {
    int32_t expected = m.MoneyInserted;
    expected = WrapSub(expected, WrapSub(m.TotalIn, kStartTotalIn));
    expected = WrapAdd(expected, WrapSub(m.TotalOut, kStartTotalOut));
    expected = WrapSub(expected, m.MoneyPaidOut);
    expected = WrapSub(expected, m.MoneyDiscarded);
    return WrapSub(m.Credit, expected);
}

}  // namespace korvath
