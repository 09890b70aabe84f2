// The bill acceptor: one press of C is a bill of 10 currency units.
#include "core/BillAcceptor.h"

namespace korvath {

void InitBillAcceptor(Machine&) {}

int32_t BillValue(const Machine& m) { return m.BtnBill ? 10 : 0; }

}  // namespace korvath
