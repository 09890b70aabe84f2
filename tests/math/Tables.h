// Tables shared by the tests of one run: each is built once.
#pragma once

#include <memory>
#include <string>

#include "core/CombTableData.h"

namespace korvath::testing {

// Seeds of the small table built from the first seeds only.
constexpr uint32_t kPrefixSeeds = 300000;

// The table of seeds 0 .. kPrefixSeeds-1 (fast builder, all cores).
std::shared_ptr<const CombTableData> PrefixTable();

// The full table, made the way a machine makes it on its first start:
// InitReelsMath with no comb.tab, which builds the table and writes the file.
struct FullBuild {
    std::string Path;  // the comb.tab it wrote
    std::shared_ptr<const CombTableData> Table;
    int32_t LinesAfter;
    uint32_t RandSeedAfter;
};
const FullBuild& FullTable();

// A fresh, empty directory for one test; removed with everything in it at
// the end of the run.
std::string TempDir();

}  // namespace korvath::testing
