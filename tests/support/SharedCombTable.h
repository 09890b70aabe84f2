// The full combination table for tests that play real games. The tests run
// in the build folder; the first process that needs the table builds it and
// writes comb.tab there (atomically), every later one loads and checks it in
// a fraction of a second.
#pragma once

#include <memory>

#include "core/Machine.h"
#include "math/ReelsMath.h"

namespace korvath::test {

inline std::shared_ptr<const CombTableData> SharedCombTable() {
    static const std::shared_ptr<const CombTableData> table = [] {
        Machine m;
        InitReelsMath(m, "comb.tab");
        return m.CombTable;
    }();
    return table;
}

}  // namespace korvath::test
