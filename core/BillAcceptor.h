// The bill acceptor: key C is a bill of 10 currency units.
#pragma once

#include <cstdint>

#include "core/Machine.h"

namespace korvath {

void InitBillAcceptor(Machine& m);
int32_t BillValue(const Machine& m);

}  // namespace korvath
