// The combination table: for each line count (1, 3, 5, 7, 9 lines) the pays a
// screen can have and the seeds whose screens pay them. It is the exact image
// of comb.tab (little-endian 32-bit words, no header).
#pragma once

#include <cstdint>

namespace korvath {

constexpr int kCombGroups = 5;        // group g holds Lines = 2g + 1
constexpr int kCombRecords = 1025;    // records per group
constexpr int kCombWords = 128;       // words per record
constexpr int kCombMaxValues = 1022;  // different pays kept per group
constexpr int kCombMaxSeeds = 126;    // seeds kept per pay
constexpr int kCombCountRecord = 1023;  // word 0 of this record holds WinValueCount
constexpr uint32_t kCombSeedCount = 414748365;  // seeds 0 .. 414,748,364 per group
constexpr int kCombFileSize = kCombGroups * kCombRecords * kCombWords * 4;  // 2,624,000

// One record: word 0 WinValue, word 1 SeedCount, words 2..127 Seeds[0..125].
struct CombRecord {
    int32_t WinValue;
    int32_t SeedCount;
    int32_t Seeds[kCombMaxSeeds];
};
static_assert(sizeof(CombRecord) == kCombWords * 4);

struct CombTableData {
    CombRecord Groups[kCombGroups][kCombRecords];

    int32_t WinValueCount(int group) const { return Groups[group][kCombCountRecord].WinValue; }
};
static_assert(sizeof(CombTableData) == kCombFileSize);

}  // namespace korvath
